// SPDX-License-Identifier: MIT
// The application's message loop: ProcessMessages, and Run until the main
// form is closed, however it is closed.
#include <ostream>
#include <string>
#include <vector>

#include "keyboard.h"
#include "main_form_fixture.h"
#include "message_log.h"

namespace toolkit_test {
namespace {

using ApplicationTest = MainFormTest;

TEST_F(ApplicationTest, ProcessMessagesHandlesEveryWaitingMessageInOrder) {
  MessageLog log;
  for (const char* note : {"a", "b", "c"}) log.PostNote(note);
  EXPECT_TRUE(log.Entries().empty());
  vcl::Application->ProcessMessages();
  EXPECT_EQ(log.Entries(), (std::vector<std::string>{"a", "b", "c"}));
}

struct CloseCase {
  const char* name;
  void (*close)(HWND form);
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ClosingTest : public MainFormTest,
                    public testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTest, ClosingTheMainFormEndsRunAndDestroysTheForms) {
  Show();
  const HWND form = Form();
  GetParam().close(form);  // handled once Run's loop runs
  vcl::Application->Run();
  EXPECT_FALSE(IsWindow(form));
  EXPECT_EQ(vcl::Application->MainForm(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTest,
    testing::Values(CloseCase{"WmClose",
                              [](HWND form) {
                                PostMessageA(form, WM_CLOSE, 0, 0);
                              }},
                    CloseCase{"CloseBox",
                              [](HWND form) {
                                PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0);
                              }},
                    CloseCase{"AltF4",
                              [](HWND) {
                                PressKeys({VK_MENU, VK_F4});
                              }}),
    [](const testing::TestParamInfo<CloseCase>& info) {
      return std::string(info.param.name);
    });

bool run_went_on = false;

// A thread timer's message comes only when no other message waits: had Run
// gone on waiting, this would end it and tell.
void CALLBACK EndRunThatWentOn(HWND, UINT, UINT_PTR, DWORD) {
  run_went_on = true;
  PostQuitMessage(0);
}

TEST_F(ApplicationTest, QuitSeenByProcessMessagesInAHandlerStillEndsRun) {
  run_went_on = false;
  bool handler_returned = false;
  UINT_PTR safety_net = 0;
  SDIAppForm->ProgramBitBtn->OnClick = [&](vcl::TObject*) {
    // The user closes the window while the handler runs.
    PostMessageA(Form(), WM_CLOSE, 0, 0);
    vcl::Application->ProcessMessages();
    handler_returned = true;
    safety_net = SetTimer(nullptr, 0, 0, EndRunThatWentOn);
  };
  PostMessageA(SDIAppForm->ProgramBitBtn->Handle(), BM_CLICK, 0, 0);
  vcl::Application->Run();
  KillTimer(nullptr, safety_net);
  EXPECT_TRUE(handler_returned);
  EXPECT_FALSE(run_went_on);
  EXPECT_EQ(vcl::Application->MainForm(), nullptr);
}

}  // namespace
}  // namespace toolkit_test

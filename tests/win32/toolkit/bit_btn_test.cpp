// SPDX-License-Identifier: MIT
// The button: OnClick read at every click, and clicks that wait while a
// handler runs (the window contract runs the program's handler, and presses
// Enter and Space on the button).
#include <string>
#include <vector>

#include "main_form_fixture.h"
#include "message_log.h"

namespace toolkit_test {
namespace {

class BitBtnTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    Show();
  }

  // A click as the button itself turns it into BN_CLICKED. Posted, it waits
  // in the queue until a message loop handles it; sent, it is handled now.
  void PostClick() { PostMessageA(Button(), BM_CLICK, 0, 0); }
  void ClickNow() { SendMessageA(Button(), BM_CLICK, 0, 0); }

  vcl::TNotifyEvent& OnClick() { return SDIAppForm->ProgramBitBtn->OnClick; }

  vcl::TNotifyEvent Counting(int& count) {
    return [this, &count](vcl::TObject* sender) {
      EXPECT_EQ(sender, SDIAppForm->ProgramBitBtn);
      ++count;
    };
  }
};

TEST_F(BitBtnTest, OnClickIsReadAtEveryClick) {
  int count = 0;
  struct Step {
    bool handler_set;
    int clicks;
    int count_after;
  };
  const Step steps[] = {{true, 1, 1}, {false, 2, 1}, {true, 3, 4}};
  for (const Step& step : steps) {
    OnClick() = step.handler_set ? Counting(count) : nullptr;
    for (int i = 0; i < step.clicks; ++i) PostClick();
    vcl::Application->ProcessMessages();
    EXPECT_EQ(count, step.count_after);
  }
}

TEST_F(BitBtnTest, ClicksDuringAHandlerWaitForProcessMessagesInTheirOrder) {
  MessageLog log;
  int outer = 0;
  OnClick() = [&](vcl::TObject*) {
    ++outer;
    OnClick() = [&log](vcl::TObject*) { log.Add("click"); };
    PostClick();
    log.PostNote("note");
    PostClick();
    EXPECT_TRUE(log.Entries().empty());  // nothing handled behind our back
    vcl::Application->ProcessMessages();
  };
  ClickNow();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(log.Entries(),
            (std::vector<std::string>{"click", "note", "click"}));
}

}  // namespace
}  // namespace toolkit_test

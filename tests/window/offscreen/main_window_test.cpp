// SPDX-License-Identifier: MIT
// The window over a virtual bus: converters present, absent, plugged in
// later or failing, and what each run leaves.
#include <QPlainTextEdit>
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "main_window_fixture.h"
#include "support/eeprom_requests.h"

namespace {

using virtual_converter::RequestKind;

int Runs(const virtual_converter::EmulatedFtChip& chip) {
  int erases = 0;
  for (const auto& request : chip.Requests()) {
    if (request.kind == RequestKind::Erase) ++erases;
  }
  return erases;
}

TEST_F(MainWindowTest, StartWithConverterLeavesThePanelEmpty) {
  const auto chip = bus_.Plug(kConverterPath);
  StartProgram();
  EXPECT_EQ(PanelText(), "");
  // Only looked for: nothing was opened or sent.
  EXPECT_EQ(bus_.OpenCount(kConverterPath), 0);
  EXPECT_TRUE(chip->Requests().empty());
}

TEST_F(MainWindowTest, ConverterPluggedLaterIsFoundByTheButtonOnly) {
  StartProgram();
  const auto chip = bus_.Plug(kConverterPath);
  // Another window takes the focus, then the form gets it back: the form
  // stays the application's active form, so no second presence check.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  Window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  EXPECT_EQ(PanelText(), "PLEASE CONNECT THE DEVICE!");

  Click();
  EXPECT_EQ(PanelText(), "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ");
  EXPECT_EQ(Runs(*chip), 1);
}

// The contract's clicks during a run, here on a converter being written:
// clicks that come while the run waits on the device leave it written once.
TEST_F(MainWindowTest, ClicksWhileTheConverterIsWrittenWriteItOnce) {
  const auto chip = bus_.Plug(kConverterPath);
  bus_.SetLatency(std::chrono::milliseconds(2));
  StartProgram();

  // Two more clicks arrive while the first run is going on, as a user's
  // impatient clicks would: queued, to be handled after the run.
  std::atomic<bool> posted{false};
  std::thread impatient_user([&] {
    // Bounded, so that a run that never starts fails instead of hanging.
    const auto give_up =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (chip->Requests().empty()) {
      if (std::chrono::steady_clock::now() > give_up) return;
      std::this_thread::yield();
    }
    window_.PostClick();
    window_.PostClick();
    posted = true;
  });
  Click();
  impatient_user.join();
  ASSERT_TRUE(posted);
  QApplication::processEvents();  // anything still queued is handled too

  EXPECT_EQ(Runs(*chip), 1);
  EXPECT_EQ(EepromRequests(*chip).size(), 129u);
  EXPECT_EQ(chip->Requests().size(), 129u + 4u);  // the write unlock's too
  EXPECT_EQ(chip->LatencyTimer(), 16);
  EXPECT_EQ(PanelText(), "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ");

  Click();  // armed again: the next click is a new run
  EXPECT_EQ(Runs(*chip), 2);
}

struct RunCase {
  const char* name;
  void (*prepare)(virtual_converter::VirtualBus& bus);
  const char* text;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class RunOutcomeTest : public MainWindowTest,
                       public testing::WithParamInterface<RunCase> {};

TEST_P(RunOutcomeTest, EveryRunEndsWithItsTextAndNothingElseChanges) {
  GetParam().prepare(bus_);
  StartProgram();
  const std::string memo_text = window_.MemoText();
  const QRect geometry = Window()->geometry();
  Click();
  EXPECT_EQ(PanelText(), GetParam().text);
  EXPECT_EQ(window_.MemoText(), memo_text);
  EXPECT_EQ(Button()->text(), "Try to reprogram now!");
  EXPECT_TRUE(Button()->isEnabled());
  EXPECT_EQ(Window()->geometry(), geometry);
  EXPECT_EQ(Window()->windowTitle(), "LUMOVAR710 Reprogrammer");
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RunOutcomeTest,
    testing::Values(
        RunCase{"NoDevice", [](virtual_converter::VirtualBus&) {},
                "FAILED TO FIND DEVICE"},
        RunCase{"Held",
                [](virtual_converter::VirtualBus& bus) {
                  bus.Plug(kConverterPath);
                  bus.HoldOpen(kConverterPath);
                },
                "FAILED TO OPEN DEVICE"},
        RunCase{"EraseRejected",
                [](virtual_converter::VirtualBus& bus) {
                  bus.Plug(kConverterPath)->FailRequest(RequestKind::Erase, 1);
                },
                "FAILED TO ERASE DEVICE"},
        RunCase{"Reprogrammed",
                [](virtual_converter::VirtualBus& bus) {
                  bus.Plug(kConverterPath);
                },
                "DEVICE REPROGRAMMED WITH LUMOVAR710 PID "}),
    [](const testing::TestParamInfo<RunCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(MainWindowTest, TypingIntoTheMemoChangesNothingElse) {
  const auto chip = bus_.Plug(kConverterPath);
  StartProgram();
  auto* memo = static_cast<QPlainTextEdit*>(SDIAppForm->Memo1->Widget());
  QTest::keyClicks(memo, "hello");
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClick(memo, Qt::Key_Space);
  EXPECT_TRUE(memo->toPlainText().contains("hello"));
  EXPECT_EQ(PanelText(), "");
  EXPECT_TRUE(chip->Requests().empty());
  EXPECT_EQ(QApplication::focusWidget(), memo);
}

}  // namespace

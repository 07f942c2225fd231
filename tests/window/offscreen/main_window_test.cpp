#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <atomic>
#include <chrono>
#include <thread>

#include "main_window_fixture.h"

namespace {

using virtual_converter::RequestKind;

int Runs(const virtual_converter::EmulatedFtChip& chip) {
  int erases = 0;
  for (const auto& request : chip.Requests()) {
    if (request.kind == RequestKind::Erase) ++erases;
  }
  return erases;
}

TEST_F(MainWindowTest, StartWithoutConverterAsksForOne) {
  StartProgram();
  const QRect screen = Window()->screen()->availableGeometry();
  EXPECT_LE((Window()->geometry().center() - screen.center()).manhattanLength(),
            1);
  EXPECT_EQ(QApplication::focusWidget(), SDIAppForm->Memo1->Widget());
  EXPECT_EQ(PanelText(), "PLEASE CONNECT THE DEVICE!");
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

TEST_F(MainWindowTest, ClicksDuringARunAreUsedUpWithoutASecondRun) {
  const auto chip = bus_.Plug(kConverterPath);
  bus_.SetLatency(std::chrono::milliseconds(2));
  StartProgram();

  // Two more clicks arrive while the first run is going on, as a user's
  // impatient clicks would: queued, to be handled after the run.
  std::atomic<bool> posted{false};
  std::thread impatient_user([&] {
    // Bounded, so that a run that never starts fails instead of hanging.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (chip->Requests().empty()) {
      if (std::chrono::steady_clock::now() > give_up) return;
      std::this_thread::yield();
    }
    for (int click = 0; click < 2; ++click) {
      const QPointF centre = QRectF(Button()->rect()).center();
      for (const QEvent::Type type :
           {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            Button(), new QMouseEvent(type, centre, Button()->mapToGlobal(centre),
                                      Qt::LeftButton, Qt::LeftButton,
                                      Qt::NoModifier));
      }
    }
    posted = true;
  });
  Click();
  impatient_user.join();
  ASSERT_TRUE(posted);
  QApplication::processEvents();  // anything still queued is handled too

  EXPECT_EQ(Runs(*chip), 1);
  EXPECT_EQ(chip->Requests().size(), 129u);
  EXPECT_EQ(PanelText(), "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ");

  Click();  // armed again: the next click is a new run
  EXPECT_EQ(Runs(*chip), 2);
}

TEST_F(MainWindowTest, EveryRunEndsWithItsTextAndNothingElseChanges) {
  struct Case {
    const char* name;
    std::function<void(virtual_converter::VirtualBus&)> bus;
    const char* text;
  };
  const Case cases[] = {
      {"NoDevice", [](auto&) {}, "FAILED TO FIND DEVICE"},
      {"Held",
       [](auto& bus) {
         bus.Plug(kConverterPath);
         bus.HoldOpen(kConverterPath);
       },
       "FAILED TO OPEN DEVICE"},
      {"EraseRejected",
       [](auto& bus) {
         bus.Plug(kConverterPath)->FailRequest(RequestKind::Erase, 1);
       },
       "FAILED TO ERASE DEVICE"},
      {"Reprogrammed", [](auto& bus) { bus.Plug(kConverterPath); },
       "DEVICE REPROGRAMMED WITH LUMOVAR710 PID "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.bus(bus_);
    StartProgram();
    const QString memo_text =
        static_cast<QPlainTextEdit*>(SDIAppForm->Memo1->Widget())
            ->toPlainText();
    const QRect geometry = Window()->geometry();
    Click();
    EXPECT_EQ(PanelText(), c.text);
    EXPECT_EQ(static_cast<QPlainTextEdit*>(SDIAppForm->Memo1->Widget())
                  ->toPlainText(),
              memo_text);
    EXPECT_EQ(Button()->text(), "Try to reprogram now!");
    EXPECT_TRUE(Button()->isEnabled());
    EXPECT_EQ(Window()->geometry(), geometry);
    EXPECT_EQ(Window()->windowTitle(), "LUMOVAR710 Reprogrammer");
    TearDown();
    bus_.Unplug(kConverterPath);
  }
}

TEST_F(MainWindowTest, TabMovesBetweenMemoAndButtonOnly) {
  StartProgram();
  QWidget* memo = SDIAppForm->Memo1->Widget();
  ASSERT_EQ(QApplication::focusWidget(), memo);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Button());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), memo);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), Button());
}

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

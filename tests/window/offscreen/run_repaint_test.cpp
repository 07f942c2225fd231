// SPDX-License-Identifier: MIT
// A run blocks the window until it ends, so the window is painted as the
// run starts, before the run's first request to the platform.
#include <QEvent>
#include <QObject>
#include <vector>

#include "main_window_fixture.h"
#include "support/fake_host.h"

namespace {

// Notes, at each paint of the watched window, how many device lists the
// host has been asked for.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* window, const FakeHost& host) : host_(host) {
    window->installEventFilter(this);
  }

  std::vector<int> lists_at_paints;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) lists_at_paints.push_back(host_.lists);
    return false;
  }

 private:
  const FakeHost& host_;
};

TEST_F(MainWindowTest, RunPaintsTheWindowBeforeItsFirstPlatformRequest) {
  bus_.Plug(kConverterPath);
  FakeHost host;  // counts what the run asks of the bus behind it
  host.behind = &bus_;
  usbhost::ScopedHost installed(host);
  StartProgram();

  // Watched from the moment the program's handler starts: the paints of
  // the button's own press do not count. Every run begins with a list of
  // the present devices.
  std::vector<int> lists_at_paints;
  SDIAppForm->ProgramBitBtn->OnClick = [&](vcl::TObject* sender) {
    host.lists = 0;
    PaintWatch watch(Window(), host);
    SDIAppForm->ProgramBitBtnClick(sender);
    lists_at_paints = watch.lists_at_paints;
  };
  Click();

  ASSERT_GT(host.lists, 0);
  ASSERT_FALSE(lists_at_paints.empty());
  EXPECT_EQ(lists_at_paints.front(), 0);
  EXPECT_EQ(PanelText(), "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ");
}

}  // namespace

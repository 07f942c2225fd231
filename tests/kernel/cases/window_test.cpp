// SPDX-License-Identifier: MIT
// The window program as the guest's package installed it, on a private X
// display with no window manager, its button clicked through the X server as
// a user clicks it: it reprograms the converter the kernel enumerated, and
// its status bar then reads as the demo window's (the same toolkit and fonts)
// after the demo's own run, pixel for pixel.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>

#include "kernel_bed.h"
#include "kernel_test.h"
#include "support/background_process.h"
#include "support/process_run.h"
#include "support/reprogram_run.h"
#include "support/temp_directory.h"

namespace kernel_bed {
namespace {

constexpr char kTitle[] = "LUMOVAR710 Reprogrammer";
// The status bar (x y width height) and the button's middle, in the window.
constexpr char kStatusBar[] = " 0 271 362 19 ";
constexpr char kButtonMiddle[] = " 181 246";
// The probe's waits, in milliseconds: kPatience.
const std::string kWaitMs = std::to_string(
    std::chrono::duration_cast<std::chrono::milliseconds>(kPatience).count());

// Lets `process` end by itself within BackgroundProcess::kPatience, then
// ends it for sure; its wait status.
int EndOf(BackgroundProcess& process) {
  process.WaitFor([](const std::string&) { return false; });
  return process.Stop(SIGKILL);
}

bool ExitedCleanly(int wait_status) {
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
}

bool Exists(const std::string& path) {
  struct stat ignored;
  return stat(path.c_str(), &ignored) == 0;
}

// An Xvfb of the test's own, on the first display no other server holds.
class PrivateDisplay {
 public:
  explicit PrivateDisplay(const TempDirectory& folder) {
    for (int n = 91; n <= 99 && name_.empty(); ++n) {
      const std::string number = std::to_string(n);
      if (Exists("/tmp/.X11-unix/X" + number) ||
          Exists("/tmp/.X" + number + "-lock")) {
        continue;
      }
      // -noreset: the probe's short connections must not reset the server
      // under the program.
      server_ = std::make_unique<BackgroundProcess>(
          std::vector<std::string>{"/usr/bin/Xvfb", ":" + number, "-screen",
                                   "0", "1024x768x24", "-nolisten", "tcp",
                                   "-noreset"},
          folder / "xvfb.log");
      name_ = ":" + number;
      // Another server may have taken the display first; ours then exits.
      if (Probe("ping " + kWaitMs).status != 0) {
        EndOf(*server_);
        name_.clear();
      }
    }
  }
  ~PrivateDisplay() {
    if (server_) {
      server_->Send(SIGTERM);
      EndOf(*server_);
    }
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  const std::string& Name() const { return name_; }

  ProcessRun Probe(const std::string& arguments) const {
    return RunCommand("DISPLAY=" + name_ +
                      " timeout 120 " X11_WINDOW_PROBE " " + arguments);
  }
  // A press and release of the first mouse button, where a user clicks.
  ProcessRun Click(const std::string& window, const std::string& at) const {
    return RunCommand("DISPLAY=" + name_ + " timeout 10 xdotool mousemove " +
                      "--window " + window + at + " click 1");
  }

 private:
  std::string name_;
  std::unique_ptr<BackgroundProcess> server_;
};

// A window program on the display, and its one window once mapped.
class ProgramWindow {
 public:
  ProgramWindow(const PrivateDisplay& display, const std::string& program,
                const std::string& log)
      : display_(display),
        process_({program}, log,
                 {"DISPLAY=" + display.Name(), "QT_QPA_PLATFORM=xcb"}) {
    const ProcessRun found =
        display_.Probe(std::string("wait-window '") + kTitle + "' " + kWaitMs +
                       " " + std::to_string(process_.Pid()));
    if (found.status == 0) id_ = found.LastLine();
  }

  const std::string& Id() const { return id_; }
  std::string Log() { return process_.Output(); }

  // Closed as a window manager closes it; whether the program then ended
  // with status 0.
  bool Close() {
    if (display_.Probe("close " + id_).status != 0) return false;
    return ExitedCleanly(EndOf(process_));
  }

 private:
  const PrivateDisplay& display_;
  BackgroundProcess process_;
  std::string id_;
};

class WindowOnKernelTest : public KernelTest {};

TEST_F(WindowOnKernelTest, ClickReprogramsTheConverterAndTheStatusBarSaysSo) {
  const TempDirectory folder;
  const PrivateDisplay display(folder);
  ASSERT_FALSE(display.Name().empty()) << ReadWholeFile(folder / "xvfb.log");

  // What the status bar looks like after a run that reprogrammed: the
  // demo's, on its own converter.
  const std::string reprogrammed = folder / "reprogrammed.png";
  {
    ProgramWindow demo(display, "/usr/bin/lumovar710-reprogrammer-demo",
                       folder / "demo.log");
    ASSERT_FALSE(demo.Id().empty()) << demo.Log();
    const std::string before = folder / "demo-before.png";
    ASSERT_EQ(display.Probe("screenshot " + demo.Id() + " " + before).status,
              0);
    ASSERT_EQ(display.Click(demo.Id(), kButtonMiddle).status, 0);
    ASSERT_EQ(display
                  .Probe("wait-change " + demo.Id() + " " + before +
                         kStatusBar + kWaitMs)
                  .status,
              0)
        << demo.Log();
    ASSERT_EQ(
        display.Probe("screenshot " + demo.Id() + " " + reprogrammed).status,
        0);
    EXPECT_TRUE(demo.Close()) << demo.Log();
  }

  const Exported exported = TheBed().AddChip(
      virtual_converter::ChipProfile::FT232BM, reprogram_run::FactoryWords());
  const Plugged converter = TheBed().Plug(exported.busid);
  ProgramWindow window(display, "/usr/bin/lumovar710-reprogrammer",
                       folder / "window.log");
  ASSERT_FALSE(window.Id().empty()) << window.Log();
  // Before the click, once the window has settled, the status bar reads
  // otherwise, so the comparison after it can fail.
  const std::string settled = folder / "window-settled.png";
  ASSERT_EQ(display.Probe("screenshot " + window.Id() + " " + settled).status,
            0);
  EXPECT_EQ(display
                .Probe("wait-change " + window.Id() + " " + reprogrammed +
                       kStatusBar + "0")
                .status,
            0);

  ASSERT_EQ(display.Click(window.Id(), kButtonMiddle).status, 0);

  const ProcessRun shown = display.Probe("wait-same " + window.Id() + " " +
                                         reprogrammed + kStatusBar + kWaitMs);
  EXPECT_EQ(shown.status, 0) << shown.out << window.Log() << KernelLog();
  EXPECT_EQ(exported.chip->Contents(), reprogram_run::ExpectedWords());
  EXPECT_TRUE(window.Close()) << window.Log();
  TheBed().Unplug(converter);
}

}  // namespace
}  // namespace kernel_bed

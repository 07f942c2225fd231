// SPDX-License-Identifier: MIT
// The run itself holds the requests to stop from its erase to the end of
// its check, whichever program runs it: a signal that comes right after the
// erase finds the converter whole once the run is over.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "request_log.h"
#include "run_guard.h"
#include "support/reprogram_run.h"
#include "support/run_on_bus.h"
#include "support/usb_device_path.h"
#include "usb_host.h"
#include "virtual_bus.h"

namespace {

constexpr int kWhole = 5;

// A child of its own: the signal is what would end the process.
TEST(RunHoldTest, ASignalAfterTheEraseWaitsForTheWholeRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    EXPECT_EXIT(
        {
          virtual_converter::VirtualBus bus;
          const usbhost::ScopedHost installed(bus);
          const auto chip = reprogram_run::PlugFactoryConverter(
              bus, ConverterPath("ft000001"));
          const usbhost::ScopedRequestLog log([signal](std::string_view line) {
            if (line.find("IOCTL_FT_ERASE_EE") != std::string_view::npos) {
              raise(signal);
            }
          });
          const reprogram_run::Outcome outcome = reprogram_run::RunReprogram();
          const bool whole =
              outcome.result &&
              chip->Contents() == reprogram_run::ExpectedWords() &&
              runguard::StopRequested();
          _exit(whole ? kWhole : 1);
        },
        ::testing::ExitedWithCode(kWhole), "")
        << "signal " << signal;
  }
}

}  // namespace

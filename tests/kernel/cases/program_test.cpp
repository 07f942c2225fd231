// SPDX-License-Identifier: MIT
// The companion's program on each kind of chip with ftdi_sio bound to the
// converter, as on a user's machine: every row of the table the other hosts
// run, now through usbcore and usbfs, ends as that chip implies, leaves the
// latency timer as it found it, and leaves the serial port working.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "installed_companion.h"
#include "kernel_bed.h"
#include "kernel_test.h"
#include "support/profile_runs.h"
#include "support/reprogram_run.h"
#include "tty_port.h"

namespace kernel_bed {
namespace {

using reprogram_run::ProfileRun;

// Whether another program holds the converter's tty open through the run.
enum class Tty { Closed, HeldOpen };

struct ProgramCase {
  ProfileRun run;
  Tty tty;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
  *os << c.run.name << (c.tty == Tty::HeldOpen ? "/TtyHeldOpen" : "");
}

std::vector<ProgramCase> ProgramCases() {
  std::vector<ProgramCase> cases;
  for (const ProfileRun& run : reprogram_run::ProfileRuns()) {
    cases.push_back({run, Tty::Closed});
    // A terminal left open on the port is the common case on a desk.
    if (run.profile == virtual_converter::ChipProfile::FT232BM ||
        run.profile == virtual_converter::ChipProfile::FT232R) {
      cases.push_back({run, Tty::HeldOpen});
    }
  }
  return cases;
}

class ProgramOnKernelTest : public KernelTestWithParam<ProgramCase> {};

TEST_P(ProgramOnKernelTest, EndsAsTheChipImpliesAndTheTtyStillWorks) {
  const ProfileRun& c = GetParam().run;
  const Exported exported =
      TheBed().AddChip(c.profile, reprogram_run::FactoryWords());
  const Plugged converter = TheBed().Plug(exported.busid);
  ASSERT_EQ(InterfaceDriver(converter), "ftdi_sio") << KernelLog();
  const std::string tty = SerialPortOf(converter);
  ASSERT_FALSE(tty.empty()) << KernelLog();
  std::optional<OpenSerialPort> terminal;
  if (GetParam().tty == Tty::HeldOpen) terminal.emplace(tty);
  // After the probe and the open, whose requests are the driver's own.
  reprogram_run::Prepare(*exported.chip, c);

  const ProcessRun run = Companion("program --no-backup");

  EXPECT_EQ(run.status, c.report.Succeeded() ? 0 : 1) << run.out;
  EXPECT_EQ(run.LastLine(), c.text) << run.out;
  if (!c.report.Succeeded()) {
    // The cause comes before the outcome.
    ASSERT_GE(run.lines.size(), 2u) << run.out;
    EXPECT_EQ(run.lines[run.lines.size() - 2].rfind("lumovar710: ", 0), 0u)
        << run.out;
  }
  EXPECT_EQ(reprogram_run::Recorded(*exported.chip), c.requests);
  EXPECT_EQ(exported.chip->Contents(), c.eeprom_afterwards);
  EXPECT_EQ(exported.chip->LatencyTimer(), c.old_latency);
  const std::string bytes = "still a serial port\n";
  EXPECT_EQ(terminal ? terminal->Echo(bytes) : EchoThrough(tty, bytes), bytes);

  terminal.reset();
  TheBed().Unplug(converter);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProgramOnKernelTest,
                         ::testing::ValuesIn(ProgramCases()),
                         [](const auto& info) {
                           return info.param.run.name +
                                  (info.param.tty == Tty::HeldOpen
                                       ? "_TtyHeldOpen"
                                       : "");
                         });

}  // namespace
}  // namespace kernel_bed

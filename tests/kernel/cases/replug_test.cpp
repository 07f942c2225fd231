// SPDX-License-Identifier: MIT
// The replug after a run, on a real kernel: the converter enumerates with
// the new identity from the image it now holds, the installed udev rule has
// ftdi_sio take an ID it does not list, the new tty carries bytes, and the
// companion's verify finds the image it wrote.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "installed_companion.h"
#include "kernel_bed.h"
#include "kernel_test.h"
#include "support/reprogram_run.h"
#include "support/whole_file.h"
#include "tty_port.h"

namespace kernel_bed {
namespace {

using virtual_converter::ChipProfile;

// A chip kind by its profile's name, so that each row's name says which.
struct ReplugChip {
  ChipProfile profile;
};

void PrintTo(const ReplugChip& chip, std::ostream* os) {
  *os << virtual_converter::TraitsOf(chip.profile).name;
}

class ReplugTest : public KernelTestWithParam<ReplugChip> {};

TEST_P(ReplugTest, ComesBackAsTheNewIdentityAndStaysASerialPort) {
  const Exported exported =
      TheBed().AddChip(GetParam().profile, reprogram_run::FactoryWords());
  const Plugged before = TheBed().Plug(exported.busid);
  const ProcessRun program = Companion("program --no-backup");
  ASSERT_EQ(program.status, 0) << program.out;
  TheBed().Unplug(before);

  const Plugged after = TheBed().Plug(exported.busid);

  EXPECT_EQ(Attribute(after, "idVendor"), "0403");
  EXPECT_EQ(Attribute(after, "idProduct"), "ec70");
  EXPECT_EQ(Attribute(after, "manufacturer"), "FTDI");
  EXPECT_EQ(Attribute(after, "product"), "LUMOVAR710 Converter    ");
  EXPECT_EQ(Attribute(after, "serial"), "QV000001");
  EXPECT_EQ(Attribute(after, "bMaxPower"), "90mA");
  EXPECT_EQ(InterfaceDriver(after), "ftdi_sio") << KernelLog();
  // The rule gave the driver the ID once, however often it ran.
  EXPECT_EQ(ReadWholeFile("/sys/bus/usb-serial/drivers/ftdi_sio/new_id"),
            "0403 ec70\n");
  const std::string tty = SerialPortOf(after);
  ASSERT_FALSE(tty.empty()) << KernelLog();
  EXPECT_EQ(EchoThrough(tty, "after the replug\n"), "after the replug\n");
  const ProcessRun verify = Companion("verify");
  EXPECT_EQ(verify.status, 0) << verify.out;
  EXPECT_EQ(verify.LastLine(), "DEVICE MATCHES THE IMAGE") << verify.out;

  TheBed().Unplug(after);
}

INSTANTIATE_TEST_SUITE_P(
    Chips, ReplugTest,
    ::testing::Values(ReplugChip{ChipProfile::FT232BM},
                      ReplugChip{ChipProfile::FT232R}),
    [](const auto& info) {
      return std::string(virtual_converter::TraitsOf(info.param.profile).name);
    });

}  // namespace
}  // namespace kernel_bed

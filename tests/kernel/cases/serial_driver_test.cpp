// SPDX-License-Identifier: MIT
// Each kind of chip as a real kernel takes it: usbcore enumerates it with
// the chip's release, ftdi_sio binds to its interface by itself and makes a
// tty that carries bytes both ways, and the companion lists it with the chip
// kind that release names, marked as the converter a run would take.
#include <gtest/gtest.h>

#include <string>

#include "installed_companion.h"
#include "kernel_bed.h"
#include "kernel_test.h"
#include "support/reprogram_run.h"
#include "support/usb_device_path.h"
#include "tty_port.h"

namespace kernel_bed {
namespace {

using virtual_converter::ChipProfile;

struct ChipKind {
  const char* name;
  ChipProfile profile;
  const char* release;  // bcdDevice as sysfs shows it
  const char* listed;   // the kind `list` names
};

void PrintTo(const ChipKind& kind, std::ostream* os) { *os << kind.name; }

class SerialDriverTest : public KernelTestWithParam<ChipKind> {};

TEST_P(SerialDriverTest, BindsAndCarriesBytesAndTheCompanionListsIt) {
  const ChipKind& kind = GetParam();
  const Exported exported =
      TheBed().AddChip(kind.profile, reprogram_run::FactoryWords());
  const Plugged converter = TheBed().Plug(exported.busid);

  EXPECT_EQ(Attribute(converter, "idVendor"), "0403");
  EXPECT_EQ(Attribute(converter, "idProduct"), "6001");
  EXPECT_EQ(Attribute(converter, "bcdDevice"), kind.release);
  EXPECT_EQ(InterfaceDriver(converter), "ftdi_sio") << KernelLog();
  const std::string tty = SerialPortOf(converter);
  ASSERT_FALSE(tty.empty()) << KernelLog();
  EXPECT_EQ(EchoThrough(tty, "through the kernel\n"), "through the kernel\n");

  exported.chip->ClearRequests();
  const ProcessRun list = Companion("list");
  EXPECT_EQ(list.status, 0) << list.out;
  const std::string listed =
      "> " + ConverterPath(converter.name) + "  " + kind.listed;
  EXPECT_NE(list.out.find(listed + "\n"), std::string::npos) << list.out;
  // Listing sends the converter nothing.
  EXPECT_TRUE(exported.chip->Requests().empty());

  TheBed().Unplug(converter);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SerialDriverTest,
    ::testing::Values(
        ChipKind{"FT232AM", ChipProfile::FT232AM, "0200", "FT232AM"},
        ChipKind{"FT232BM", ChipProfile::FT232BM, "0400", "FT232BM"},
        ChipKind{"FT232R", ChipProfile::FT232R, "0600", "FT232R/FT245R"},
        ChipKind{"CloneStoresNothing", ChipProfile::CloneStoresNothing, "0600",
                 "FT232R/FT245R"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kernel_bed

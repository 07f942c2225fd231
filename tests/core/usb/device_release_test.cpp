// SPDX-License-Identifier: MIT
// A device's release as the core reads it from the platform's hardware IDs
// (the chip kind it names: device_rule_test.cpp). What it makes of hardware
// IDs no USB host gives is tested on a scripted SetupAPI
// (tests/scripted_setupapi/).
#include "device_release.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/virtual_bus_fixture.h"
#include "usb_identity.h"

namespace {

struct ParseCase {
  const char* name;
  std::string ids;  // as many bytes as the platform gave
  DeviceRelease release;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ReleaseParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ReleaseParseTest, TakesTheFourHexDigitsAfterRevOfTheFirstId) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(ReleaseInHardwareIds(c.ids.data(), c.ids.size()), c.release);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    HardwareIds, ReleaseParseTest,
    ::testing::Values(
        ParseCase{
            "AsWindowsGivesThem",
            "USB\\VID_0403&PID_6001&REV_0600\0USB\\VID_0403&PID_6001\0\0"s,
            0x0600},
        ParseCase{"UpperHexLetters", "USB\\VID_0403&PID_6001&REV_ABCD\0\0"s,
                  0xABCD},
        ParseCase{"LowerHexLetters", "USB\\VID_0403&PID_6001&REV_0a0f\0\0"s,
                  0x0A0F},
        ParseCase{"Zero", "USB\\VID_0403&PID_6001&REV_0000\0\0"s, 0x0000},
        ParseCase{"MoreAfterTheRevision",
                  "USB\\VID_0403&PID_6001&REV_0400&MI_00\0\0"s, 0x0400},
        ParseCase{"NoTerminatorWithinTheSize",
                  "USB\\VID_0403&PID_6001&REV_0200", 0x0200},
        ParseCase{
            "OnlyTheSecondIdHasOne",
            "USB\\VID_0403&PID_6001\0USB\\VID_0403&PID_6001&REV_0600\0\0"s,
            std::nullopt},
        ParseCase{"NoRevision", "USB\\VID_0403&PID_6001\0\0"s, std::nullopt},
        ParseCase{"ThreeDigits", "USB\\VID_0403&PID_6001&REV_060\0\0"s,
                  std::nullopt},
        ParseCase{"FiveDigits", "USB\\VID_0403&PID_6001&REV_06000\0\0"s,
                  std::nullopt},
        ParseCase{"NotHex", "USB\\VID_0403&PID_6001&REV_06G0\0\0"s,
                  std::nullopt},
        ParseCase{"SizeEndsInTheDigits", "USB\\VID_0403&PID_6001&REV_06",
                  std::nullopt},
        ParseCase{"NotAfterAnAmpersand", "USB\\REV_0600\0\0"s, std::nullopt},
        ParseCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(ChipVendorTest, AConverterIsAPathWithTheChipVendorsId) {
  EXPECT_TRUE(NamesChipVendor("usb#vid_0403&pid_6001#2"));
  EXPECT_TRUE(NamesChipVendor("usb#vid_0403&pid_ec70#3"));
  EXPECT_TRUE(NamesChipVendor("\\\\?\\USB#VID_0403&PID_6001#A9C4E2F1#{GUID}"));
  EXPECT_FALSE(NamesChipVendor("usb#vid_1234&pid_0403#vid_0403"));
  EXPECT_FALSE(NamesChipVendor("usb#vid_6001&pid_0403#6"));
  EXPECT_FALSE(NamesChipVendor("usb#vid_1a86&pid_7523#5"));
  EXPECT_FALSE(NamesChipVendor(""));
}

using ReadReleaseTest = VirtualBusTest;

TEST_F(ReadReleaseTest, GivesTheReleaseOfEachInterfacesDevice) {
  const std::string paths[] = {"usb#vid_0403&pid_6001#1",
                               "usb#vid_046d&pid_c52b#2",
                               "usb#vid_0403&pid_6001#3", "usb#no-ids"};
  const std::uint16_t releases[] = {0x0200, 0x1234, 0x0600, 0x0600};
  for (int i = 0; i < 4; ++i)
    bus_.Plug(paths[i])->SetDeviceRelease(releases[i]);
  // A path without IDs still has its device's: the platform's hardware IDs
  // come from the device, not from the path (a device without any is on the
  // scripted SetupAPI).
  const DeviceRelease expected[] = {0x0200, 0x1234, 0x0600, 0x0600};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ReadInterfaceRelease(&GUID_DEVINTERFACE_USB_DEVICE, i,
                                   paths[i].c_str()),
              expected[i])
        << paths[i];
  }
  // Past the end, and at an index whose path is another's.
  EXPECT_EQ(
      ReadInterfaceRelease(&GUID_DEVINTERFACE_USB_DEVICE, 4, paths[0].c_str()),
      std::nullopt);
  EXPECT_EQ(
      ReadInterfaceRelease(&GUID_DEVINTERFACE_USB_DEVICE, 1, paths[0].c_str()),
      std::nullopt);
}

TEST_F(ReadReleaseTest, NothingWhenNoListCanBeMade) {
  bus_.Plug("usb#vid_0403&pid_6001#1");
  bus_.FailDeviceLists();
  EXPECT_EQ(ReadInterfaceRelease(&GUID_DEVINTERFACE_USB_DEVICE, 0,
                                 "usb#vid_0403&pid_6001#1"),
            std::nullopt);
}

}  // namespace

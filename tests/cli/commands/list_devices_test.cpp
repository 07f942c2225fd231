// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

#include "exit_status.h"
#include "list_and_image_commands.h"
#include "support/virtual_bus_fixture.h"

namespace {

using ListDevicesTest = VirtualBusTest;

// What `list` prints of the bus, which it must be able to list.
std::string ListedOk() {
  std::ostringstream out;
  EXPECT_EQ(cli::ListDevices(out), cli::kExitOk);
  return out.str();
}

TEST_F(ListDevicesTest, MarksThePickedConverterAndOtherDefaultOnes) {
  bus_.Plug("usb#vid_046d&pid_c52b#1");
  bus_.Plug("usb#vid_0403&pid_6001#2");
  bus_.Plug("usb#vid_0403&pid_ec70#3");  // already reprogrammed
  bus_.Plug("usb#vid_0403&pid_6001#4");
  EXPECT_EQ(ListedOk(),
            "  usb#vid_046d&pid_c52b#1\n"
            "> usb#vid_0403&pid_6001#2  FT232BM\n"
            "  usb#vid_0403&pid_ec70#3  FT232BM\n"
            "* usb#vid_0403&pid_6001#4  FT232BM\n");
}

// Each converter's chip kind comes from its own device's release, whichever
// place it has; other vendors' devices get none, and the chip vendor's
// other families (FT2232 6010, FT4232H 6011, FT232H 6014, FT-X 6015) none of
// an FT232's, whatever their release.
TEST_F(ListDevicesTest, ShowsTheChipKindOfEachConverter) {
  const std::pair<const char*, std::uint16_t> plugged[] = {
      {"usb#vid_0403&pid_6001#1", 0x0600},
      {"usb#vid_046d&pid_c52b#2", 0x0200},
      {"usb#vid_0403&pid_6001#3", 0x0200},
      {"usb#vid_0403&pid_ec70#4", 0x0700},
      {"usb#vid_0403&pid_6015#5", 0x0400},
      {"usb#vid_0403&pid_6010#5a", 0x0600},
      {"usb#vid_0403&pid_6011#5b", 0x0200},
      {"usb#vid_0403&pid_6014#5c", 0x0900},
      {"usb#vid_6001&pid_0403#6", 0x0600},
      {"usb#vid_1234&pid_0403#ab_6001", 0x0600},
      {"\\\\?\\USB#VID_0403&PID_6001#A9C4E2F1#{GUID}", 0x0200},
  };
  for (const auto& [path, release] : plugged) {
    bus_.Plug(path)->SetDeviceRelease(release);
  }
  EXPECT_EQ(ListedOk(),
            "> usb#vid_0403&pid_6001#1  FT232R/FT245R\n"
            "  usb#vid_046d&pid_c52b#2\n"
            "* usb#vid_0403&pid_6001#3  FT232AM\n"
            "  usb#vid_0403&pid_ec70#4  unknown\n"
            "  usb#vid_0403&pid_6015#5  not an FT232\n"
            "  usb#vid_0403&pid_6010#5a  not an FT232\n"
            "  usb#vid_0403&pid_6011#5b  not an FT232\n"
            "  usb#vid_0403&pid_6014#5c  not an FT232\n"
            "  usb#vid_6001&pid_0403#6\n"
            "  usb#vid_1234&pid_0403#ab_6001\n"
            "* \\\\?\\USB#VID_0403&PID_6001#A9C4E2F1#{GUID}  FT232AM\n");
}

// A converter unplugged after the listing read its path must not be shown
// with the kind of the device that took its place in the next list.
TEST_F(ListDevicesTest, AConverterGoneBeforeItsReleaseIsReadIsUnknown) {
  bus_.Plug("usb#vid_0403&pid_6001#1")->SetDeviceRelease(0x0200);
  bus_.Plug("usb#vid_0403&pid_6001#2")->SetDeviceRelease(0x0600);
  // Counted and selected, then gone.
  bus_.VanishAfterLists("usb#vid_0403&pid_6001#1", 2);
  EXPECT_EQ(ListedOk(), "> usb#vid_0403&pid_6001#1  unknown\n");
}

TEST_F(ListDevicesTest, SaysSoInOneLineWhenNoListCanBeMade) {
  bus_.Plug("usb#vid_0403&pid_6001#1");
  bus_.FailDeviceLists();
  std::ostringstream out;
  EXPECT_EQ(cli::ListDevices(out), cli::kExitFailed);
  EXPECT_EQ(out.str(),
            "lumovar710: USB devices cannot be listed on this system\n");
}

TEST_F(ListDevicesTest, AnEmptyBusIsNoFailure) {
  EXPECT_EQ(ListedOk(),
            "No USB devices present.\n"
            "No converter with the default identity (VID 0403, PID 6001).\n");
}

}  // namespace

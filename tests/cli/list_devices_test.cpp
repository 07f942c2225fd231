// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>

#include "commands.h"
#include "support/virtual_bus_fixture.h"

namespace {

using ListDevicesTest = VirtualBusTest;

// The first converter with the default identity gets '>', a later one '*'. Device 3 shares the
// vendor ID but not the product ID, so it stays unmarked, and the lines keep the order of
// plugging.
TEST_F(ListDevicesTest, MarksThePickedConverterAndOtherDefaultOnes) {
  bus_.Plug("usb#vid_046d&pid_c52b#1");
  bus_.Plug("usb#vid_0403&pid_6001#2");
  bus_.Plug("usb#vid_0403&pid_ec70#3");  // already reprogrammed
  bus_.Plug("usb#vid_0403&pid_6001#4");
  std::ostringstream out;
  EXPECT_EQ(cli::ListDevices(out), cli::kExitOk);
  EXPECT_EQ(out.str(),
            "  usb#vid_046d&pid_c52b#1\n"
            "> usb#vid_0403&pid_6001#2\n"
            "  usb#vid_0403&pid_ec70#3\n"
            "* usb#vid_0403&pid_6001#4\n");
}

TEST_F(ListDevicesTest, SaysSoInOneLineWhenNoListCanBeMade) {
  bus_.Plug("usb#vid_0403&pid_6001#1");
  // A converter is plugged in, so the failure cannot be mistaken for an empty bus.
  bus_.FailDeviceLists();
  std::ostringstream out;
  EXPECT_EQ(cli::ListDevices(out), cli::kExitFailed);
  EXPECT_EQ(out.str(),
            "lumovar710: USB devices cannot be listed on this system\n");
}

// Here the list was made and merely holds nothing, hence kExitOk, unlike a list that cannot be
// made.
TEST_F(ListDevicesTest, AnEmptyBusIsNoFailure) {
  std::ostringstream out;
  EXPECT_EQ(cli::ListDevices(out), cli::kExitOk);
  EXPECT_EQ(out.str(),
            "No USB devices present.\n"
            "No converter with the default identity (VID 0403, PID 6001).\n");
}

}  // namespace

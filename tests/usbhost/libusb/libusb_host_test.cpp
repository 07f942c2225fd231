// SPDX-License-Identifier: MIT
// The real host on whatever this machine has (often nothing at all): what
// can be checked without a device. The host with emulated devices is tested
// under umockdev.
#include "libusb_host.h"

#include <gtest/gtest.h>

#include <string>

#include "device_path.h"

namespace {

using usbhost::Status;

// Only a path that the host lists opens anything; a device node or a place
// where nothing is plugged in does not.
TEST(LibusbHostTest, OpensNoPathThatItDoesNotList) {
  libusb_host::LibusbHost host;
  const usbhost::DeviceList present = host.PresentDevices();
  // Where libusb cannot start, every open fails the same way as the list.
  const Status expected =
      present.status == Status::Ok ? Status::NotFound : Status::IoError;
  const std::uint8_t far_away[] = {7, 7, 7, 7, 7, 7, 7};
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"Empty", ""},
      {"NotAPath", "garbage"},
      {"DeviceNode", "/dev/bus/usb/001/001"},
      {"NobodyThere", libusb_host::DevicePath(0x0403, 0x6001, 255, far_away)},
  };
  for (const auto& c : cases) {
    const usbhost::OpenResult opened = host.Open(c.path);
    EXPECT_EQ(opened.status, expected) << c.name;
    EXPECT_EQ(opened.connection, nullptr) << c.name;
  }
}

}  // namespace

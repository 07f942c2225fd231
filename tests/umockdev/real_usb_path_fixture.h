// SPDX-License-Identifier: MIT
// A test bed with USB devices on it, a chip behind every converter's usbfs
// node, and the real host over libusb installed as the platform's USB host.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulated_converters.h"
#include "libusb_host.h"
#include "usb_host.h"

class RealUsbPathTest : public ::testing::Test, protected EmulatedConverters {
 protected:
  std::vector<std::string> ListedPaths() {
    const usbhost::DeviceList list = host_.PresentDevices();
    EXPECT_EQ(list.status, usbhost::Status::Ok);
    return list.paths;
  }

  // Destroyed before the converters: the host lets go of every node before
  // the nodes and the bed go. libusb starts on the host's first use, after
  // the test has plugged its devices in, and follows the bed's uevents from
  // then on.
  libusb_host::LibusbHost host_;
  usbhost::ScopedHost installed_{host_};
};

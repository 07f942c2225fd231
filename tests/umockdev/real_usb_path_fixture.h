// A test bed with USB devices on it, a chip behind every converter's usbfs
// node, and the real host over libusb installed as the platform's USB host.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libusb_host.h"
#include "support/reprogram_run.h"
#include "usb_test_bed.h"
#include "usbfs_device.h"
#include "usb_host.h"
#include "emulated_ft_chip.h"

class RealUsbPathTest : public ::testing::Test {
 protected:
  // Puts the devices on the bus, described in this order. Every converter
  // gets a chip holding reprogram_run::FactoryWords().
  void Plug(const std::vector<emulated_usb::UsbDevice>& devices) {
    bed_.Add(devices);
    for (const emulated_usb::UsbDevice& device : devices) {
      if (device.kind != emulated_usb::DeviceKind::SerialConverter) continue;
      auto chip = std::make_shared<virtual_converter::EmulatedFtChip>();
      chip->SetContents(reprogram_run::FactoryWords());
      const std::string node = emulated_usb::NodePath(device);
      nodes_[node] =
          std::make_unique<emulated_usb::UsbfsDevice>(bed_, device, chip);
      chips_[node] = std::move(chip);
    }
  }

  virtual_converter::EmulatedFtChip& Chip(
      const emulated_usb::UsbDevice& converter) {
    return *chips_.at(emulated_usb::NodePath(converter));
  }

  emulated_usb::UsbfsDevice& Node(const emulated_usb::UsbDevice& converter) {
    return *nodes_.at(emulated_usb::NodePath(converter));
  }

  std::vector<std::string> ListedPaths() {
    const usbhost::DeviceList list = host_.PresentDevices();
    EXPECT_EQ(list.status, usbhost::Status::Ok);
    return list.paths;
  }

  // Destroyed in reverse: the host lets go of every node before the nodes
  // and the bed go.
  emulated_usb::TestBed bed_;
  std::map<std::string, std::shared_ptr<virtual_converter::EmulatedFtChip>>
      chips_;
  std::map<std::string, std::unique_ptr<emulated_usb::UsbfsDevice>> nodes_;
  // libusb starts on the host's first use, after the test has plugged its
  // devices in, and follows the bed's uevents from then on.
  libusb_host::LibusbHost host_;
  usbhost::ScopedHost installed_{host_};
};

// Device paths as the real host names them.
inline std::string UsbPath(const std::string& ids, const std::string& place) {
  return "\\\\?\\usb#" + ids + "#" + place +
         "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
}

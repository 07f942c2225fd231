// SPDX-License-Identifier: MIT
// A test bed with USB devices on it and a chip behind every converter's
// usbfs node: what the real host's fixture and the conformance suite's bed
// put under LibusbHost.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "emulated_ft_chip.h"
#include "support/reprogram_run.h"
#include "usb_test_bed.h"
#include "usbfs_device.h"

class EmulatedConverters {
 public:
  // Puts the devices on the bus, described in this order. Every converter
  // gets a chip of `profile` holding reprogram_run::FactoryWords(). With
  // the default profile the chip takes the release the converter is
  // described with, so that a test can describe any; with another, the
  // converter is described with that chip's release.
  void Plug(std::vector<emulated_usb::UsbDevice> devices,
            virtual_converter::ChipProfile profile =
                virtual_converter::ChipProfile::FT232BM) {
    std::vector<std::shared_ptr<virtual_converter::EmulatedFtChip>> chips;
    for (emulated_usb::UsbDevice& device : devices) {
      if (device.kind != emulated_usb::DeviceKind::SerialConverter) continue;
      chips.push_back(
          std::make_shared<virtual_converter::EmulatedFtChip>(profile));
      chips.back()->SetContents(reprogram_run::FactoryWords());
      if (profile == virtual_converter::ChipProfile::FT232BM) {
        chips.back()->SetDeviceRelease(device.release);
      } else {
        device.release = chips.back()->DeviceRelease();
      }
    }
    bed_.Add(devices);
    auto chip = chips.begin();
    for (const emulated_usb::UsbDevice& device : devices) {
      if (device.kind != emulated_usb::DeviceKind::SerialConverter) continue;
      const std::string node = emulated_usb::NodePath(device);
      nodes_[node] =
          std::make_unique<emulated_usb::UsbfsDevice>(bed_, device, *chip);
      chips_[node] = std::move(*chip++);
    }
  }

  virtual_converter::EmulatedFtChip& Chip(
      const emulated_usb::UsbDevice& converter) {
    return *chips_.at(emulated_usb::NodePath(converter));
  }

  emulated_usb::UsbfsDevice& Node(const emulated_usb::UsbDevice& converter) {
    return *nodes_.at(emulated_usb::NodePath(converter));
  }

 protected:
  // Destroyed in reverse: the nodes go before the bed. A host over them must
  // go first of all, so it belongs to whoever derives from this.
  emulated_usb::TestBed bed_;

 private:
  std::map<std::string, std::shared_ptr<virtual_converter::EmulatedFtChip>>
      chips_;
  std::map<std::string, std::unique_ptr<emulated_usb::UsbfsDevice>> nodes_;
};

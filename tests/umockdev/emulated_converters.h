// SPDX-License-Identifier: MIT
// A test bed with USB devices on it and a chip behind every converter's
// usbfs node: what the real host's fixture and the conformance suite's bed
// put under LibusbHost.
#pragma once

#include <functional>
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
  // What a test sets up on a converter's chip and node before the converter
  // is on the bus.
  using Prepare = std::function<void(virtual_converter::EmulatedFtChip&,
                                     emulated_usb::UsbfsDevice&)>;

  // Puts the devices on the bus, described in this order. Every converter
  // gets a chip of `profile` holding reprogram_run::FactoryWords(), then
  // `prepare`. With the default profile the chip takes the release the
  // converter is described with, so that a test can describe any; with
  // another, the converter is described with that chip's release. Each node
  // answers before the bus announces the devices, so that a watcher that
  // opens a converter as soon as it hears of it finds it ready.
  void Plug(std::vector<emulated_usb::UsbDevice> devices,
            virtual_converter::ChipProfile profile =
                virtual_converter::ChipProfile::FT232BM,
            const Prepare& prepare = {}) {
    for (emulated_usb::UsbDevice& device : devices) {
      if (device.kind != emulated_usb::DeviceKind::SerialConverter) continue;
      auto chip = std::make_shared<virtual_converter::EmulatedFtChip>(profile);
      chip->SetContents(reprogram_run::FactoryWords());
      if (profile == virtual_converter::ChipProfile::FT232BM) {
        chip->SetDeviceRelease(device.release);
      } else {
        device.release = chip->DeviceRelease();
      }
      const std::string node = emulated_usb::NodePath(device);
      nodes_[node] =
          std::make_unique<emulated_usb::UsbfsDevice>(bed_, device, chip);
      chips_[node] = std::move(chip);
      if (prepare) prepare(*chips_[node], *nodes_[node]);
    }
    bed_.Add(devices);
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

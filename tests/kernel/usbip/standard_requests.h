// SPDX-License-Identifier: MIT
// Endpoint 0's standard requests, as usbcore and the usbip tools send them
// to an FT232: its descriptors, its one configuration and interface, and the
// status and features a kernel reads and sets. Anything else stalls.
#pragma once

#include <utility>

#include "control_answer.h"
#include "usb_descriptors.h"

namespace usbip_converter {

class StandardRequests {
 public:
  explicit StandardRequests(UsbDescriptors descriptors)
      : descriptors_(std::move(descriptors)) {}

  const UsbDescriptors& Descriptors() const { return descriptors_; }

  // `setup` is a standard request (type bits 0).
  ControlAnswer Answer(const usbhost::SetupPacket& setup);

 private:
  ControlAnswer GetDescriptor(const usbhost::SetupPacket& setup) const;
  ControlAnswer GetStatus(const usbhost::SetupPacket& setup) const;
  ControlAnswer Feature(const usbhost::SetupPacket& setup, bool set);

  UsbDescriptors descriptors_;
  std::uint8_t configuration_ = 0;
  bool remote_wakeup_ = false;
};

}  // namespace usbip_converter

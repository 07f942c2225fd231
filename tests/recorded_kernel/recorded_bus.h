// SPDX-License-Identifier: MIT
// A virtual bus installed as the USB host, with the core's opens and closes
// recorded while it is.
#pragma once

#include <string>

#include "recorded_kernel.h"
#include "support/usb_device_path.h"
#include "usb_host.h"
#include "virtual_bus.h"

namespace recorded_kernel {

// A converter with the default identity, as the platform lists it.
inline const std::string kConverterPath = ConverterPath("ft000001");

struct RecordedBus {
  virtual_converter::VirtualBus bus;
  usbhost::ScopedHost installed{bus};
  Recording recording;
};

}  // namespace recorded_kernel

// SPDX-License-Identifier: MIT
// A bus for demonstrations: one virtual converter that still has the chip
// vendor's default identity and factory image. The companion's --simulate
// and the demo window put it in place of the USB host.
#pragma once

#include <memory>

#include "virtual_bus.h"

namespace virtual_converter {

// Where the simulated converter sits, in the platform's path shape.
extern const char kDemoConverterPath[];

// The factory image the converter starts with.
extern const Eeprom kDemoFactoryImage;

struct DemoConverter {
  VirtualBus bus;
  std::shared_ptr<EmulatedFtChip> chip;
};

// A bus with the converter plugged in, not yet installed.
std::unique_ptr<DemoConverter> MakeDemoConverter();

}  // namespace virtual_converter

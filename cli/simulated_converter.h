// The bus that --simulate puts in place of the USB host: one virtual
// converter that still has the chip vendor's default identity and factory
// image.
#pragma once

#include <memory>

#include "virtual_converter/virtual_bus.h"

namespace cli {

// Where the simulated converter sits, in the platform's path shape.
extern const char kSimulatedPath[];

struct SimulatedConverter {
  virtual_converter::VirtualBus bus;
  std::shared_ptr<virtual_converter::EmulatedFtChip> chip;
};

// A bus with the converter plugged in, not yet installed.
std::unique_ptr<SimulatedConverter> MakeSimulatedConverter();

}  // namespace cli

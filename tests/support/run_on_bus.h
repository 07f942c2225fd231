// SPDX-License-Identifier: MIT
// A reprogramming run's converters on a virtual bus: plugged in with the
// factory image, and what the run left on each of them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "support/reprogram_run.h"
#include "usb_host.h"
#include "virtual_bus.h"

namespace reprogram_run {

using virtual_converter::EmulatedFtChip;
using virtual_converter::VirtualBus;

// A converter that holds FactoryWords().
inline std::shared_ptr<EmulatedFtChip> PlugFactoryConverter(
    VirtualBus& bus, const std::string& path) {
  auto chip = bus.Plug(path);
  chip->SetContents(FactoryWords());
  return chip;
}

// Every open of the run was matched by a close, and nothing of the run
// keeps the device: it opens again at once.
inline void ExpectReleased(VirtualBus& bus, const std::string& path) {
  EXPECT_EQ(bus.OpenCount(path), bus.CloseCount(path)) << path;
  bus.HoldOpen(path, false);  // another program's hold ends too
  EXPECT_EQ(bus.Open(path).status, usbhost::Status::Ok) << path;
}

// Of the converters plugged in under `paths`, whose chips are `chips` in the
// same order, the run wrote and verified the whole image on the one at
// index `reprogrammed` (-1: none), opening it once and releasing it, and
// neither opened nor touched any other.
inline void ExpectOnlyReprogrammed(
    VirtualBus& bus, const std::vector<std::string>& paths,
    const std::vector<std::shared_ptr<EmulatedFtChip>>& chips,
    int reprogrammed) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    if (static_cast<int>(i) == reprogrammed) {
      EXPECT_EQ(Recorded(*chips[i]), SeenByChip(RunRequests()));
      EXPECT_EQ(chips[i]->Contents(), ExpectedWords());
      EXPECT_EQ(chips[i]->LatencyTimer(), 16);
      EXPECT_EQ(bus.OpenCount(paths[i]), 1);
      ExpectReleased(bus, paths[i]);
    } else {
      EXPECT_EQ(Recorded(*chips[i]), std::vector<Request>());
      EXPECT_EQ(chips[i]->Contents(), FactoryWords());
      EXPECT_EQ(bus.OpenCount(paths[i]), 0);
    }
  }
}

}  // namespace reprogram_run

// SPDX-License-Identifier: MIT
// What endpoint 0 answers one control transfer with: a URB status and, for
// an IN transfer, the data stage.
#pragma once

#include <cstdint>

#include "wire_format.h"

namespace usbip_converter {

struct ControlAnswer {
  std::int32_t status;
  Bytes data;
};

inline ControlAnswer Stalled() { return {kUrbStalled, {}}; }

// `data` cut to what the host asked for: a descriptor longer than wLength is
// sent only in part, as every device does.
inline ControlAnswer Answered(Bytes data, std::uint16_t length) {
  if (data.size() > length) data.resize(length);
  return {kUrbOk, data};
}

}  // namespace usbip_converter

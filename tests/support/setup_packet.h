// SPDX-License-Identifier: MIT
// SetupPacket compared and printed whole, so a test says EXPECT_EQ on a
// packet and a failure shows every field of both.
#pragma once

#include <ostream>
#include <tuple>

#include "usb_host.h"

namespace usbhost {

// In usbhost so argument-dependent lookup finds them from any test.
inline bool operator==(const SetupPacket& a, const SetupPacket& b) {
  return std::tie(a.bmRequestType, a.bRequest, a.wValue, a.wIndex, a.wLength) ==
         std::tie(b.bmRequestType, b.bRequest, b.wValue, b.wIndex, b.wLength);
}

inline void PrintTo(const SetupPacket& s, std::ostream* os) {
  const auto flags = os->flags();
  *os << std::hex << "{bmRequestType 0x" << int(s.bmRequestType)
      << ", bRequest 0x" << int(s.bRequest) << ", wValue 0x" << s.wValue
      << ", wIndex 0x" << s.wIndex << ", wLength 0x" << s.wLength << "}";
  os->flags(flags);
}

}  // namespace usbhost

// SPDX-License-Identifier: MIT
// A chip's record without the driver's latency timer requests, for tests of
// the EEPROM requests alone; the write unlock that sends them has tests of
// its own (tests/winapi/standin/write_unlock_test.cpp).
#pragma once

#include <vector>

#include "emulated_ft_chip.h"

inline std::vector<virtual_converter::RecordedRequest> EepromRequests(
    const virtual_converter::EmulatedFtChip& chip) {
  using virtual_converter::RequestKind;
  std::vector<virtual_converter::RecordedRequest> requests;
  for (const auto& request : chip.Requests()) {
    if (request.kind != RequestKind::SetLatencyTimer &&
        request.kind != RequestKind::GetLatencyTimer) {
      requests.push_back(request);
    }
  }
  return requests;
}

// SPDX-License-Identifier: MIT
#include "hardware_id.h"

#include <cstdio>

namespace winapi_standin {

// Appends each NUL as a single character, so the string's size counts the terminators: 30 + 1 + 21
// + 1 + 1 = 54 bytes.
std::string HardwareIds(usbhost::DeviceIds ids, std::uint16_t release) {
  char device[32];
  std::snprintf(device, sizeof device, "USB\\VID_%04X&PID_%04X", ids.vendor,
                ids.product);
  char revision[16];
  std::snprintf(revision, sizeof revision, "&REV_%04X", release);
  std::string multi = std::string(device) + revision;
  multi += '\0';
  multi += device;
  multi += '\0';
  multi += '\0';
  return multi;
}

}  // namespace winapi_standin

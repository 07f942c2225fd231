// SPDX-License-Identifier: MIT
// A USB device's path as the Linux hosts spell it: its IDs, then its place
// on the bus ("\\?\usb#vid_0403&pid_6001#1-2#{a5dcbf10-...}").
#pragma once

#include <string>

inline std::string UsbDevicePath(const std::string& ids,
                                 const std::string& place) {
  return "\\\\?\\usb#" + ids + "#" + place +
         "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
}

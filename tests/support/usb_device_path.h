// SPDX-License-Identifier: MIT
// A USB device's path as every host names it, in the platform's form: its
// IDs, its instance (the Linux hosts put the device's place on the bus
// there) and the USB device interface class
// ("\\?\usb#vid_0403&pid_6001#1-2#{a5dcbf10-...}").
#pragma once

#include <string>

// The interface class that ends every device path.
inline constexpr char kUsbDeviceClass[] =
    "{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

inline std::string UsbDevicePath(const std::string& ids,
                                 const std::string& instance) {
  return "\\\\?\\usb#" + ids + "#" + instance + "#" + kUsbDeviceClass;
}

// A converter with the chip vendor's default identity at `instance`.
inline std::string ConverterPath(const std::string& instance) {
  return UsbDevicePath("vid_0403&pid_6001", instance);
}

// SPDX-License-Identifier: MIT
#include "device_path.h"

#include <cstdio>

namespace libusb_host {
namespace {

std::string Hex4(std::uint16_t value) {
  // Four digits and the terminator: 16 bits need no more, and 0x403 is padded to "0403".
  char text[5];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

std::string Decimal3(std::uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(value));
  return text;
}

}  // namespace

std::string InstanceId(std::uint8_t bus, std::span<const std::uint8_t> ports) {
  std::string id = std::to_string(bus) + '-';
  if (ports.empty()) return id + '0';
  for (std::size_t i = 0; i < ports.size(); ++i) {
    if (i > 0) id += '.';
    // to_string takes the port as a number, so port 4 adds the digit '4', not the character with
    // code 4.
    id += std::to_string(ports[i]);
  }
  return id;
}

std::string DevicePath(std::uint16_t vendor, std::uint16_t product,
                       std::uint8_t bus, std::span<const std::uint8_t> ports) {
  // LibusbHost::Open finds a device by comparing this text exactly, so case and padding must not
  // vary between calls.
  return "\\\\?\\usb#vid_" + Hex4(vendor) + "&pid_" + Hex4(product) + '#' +
         InstanceId(bus, ports) + "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
}

std::string DeviceNodePath(std::uint8_t bus, std::uint8_t address) {
  // Bus 1, address 12 gives "/dev/bus/usb/001/012".
  return "/dev/bus/usb/" + Decimal3(bus) + '/' + Decimal3(address);
}

}  // namespace libusb_host

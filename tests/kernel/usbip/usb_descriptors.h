// SPDX-License-Identifier: MIT
// The descriptors an FT232 enumerates with, made at power-up from what its
// EEPROM holds: the identity, power and strings of a valid image, or the
// chip's factory identity when the image's checksum is wrong (a blank chip
// included).
#pragma once

#include <cstdint>
#include <map>

#include "emulated_ft_chip.h"
#include "wire_format.h"

namespace usbip_converter {

constexpr std::uint8_t kBulkInEndpoint = 0x81;
constexpr std::uint8_t kBulkOutEndpoint = 0x02;
constexpr std::uint16_t kBulkPacketSize = 64;
constexpr std::uint16_t kEnglishUs = 0x0409;

// The strings of a chip without a valid image; it has no serial number.
inline constexpr char kFallbackManufacturer[] = "FTDI";
inline constexpr char kFallbackProduct[] = "FT232R USB UART";

struct UsbDescriptors {
  Bytes device;
  Bytes configuration;  // with its interface and endpoints
  // By index; 0 holds the language IDs. An absent index has no string.
  std::map<std::uint8_t, Bytes> strings;
  std::uint16_t vendor;
  std::uint16_t product;
  std::uint16_t release;
  bool self_powered;
};

// Whether the image's last word is its checksum, by the chip vendor's rule.
bool ImageIsValid(const virtual_converter::Eeprom& image);

// The chip's descriptors as it would enumerate now.
UsbDescriptors DescriptorsOf(const virtual_converter::EmulatedFtChip& chip);

}  // namespace usbip_converter

// SPDX-License-Identifier: MIT
#include "usb_descriptors.h"

#include <string>

namespace usbip_converter {
namespace {

using virtual_converter::Eeprom;

constexpr std::uint8_t kStringType = 0x03;
constexpr int kManufacturerIndex = 1;
constexpr int kProductIndex = 2;
constexpr int kSerialIndex = 3;

// Word 4: the configuration's bmAttributes, then bMaxPower (2 mA units).
constexpr int kPowerWord = 4;
// Words 7 to 9: for each string, its byte position (flagged 0x80) in the
// low byte and its whole descriptor's length in the high byte.
constexpr int kStringTableWord = 7;
constexpr std::uint8_t kPositionFlag = 0x80;
// Strings lie before the checksum word.
constexpr int kStringAreaEnd = 2 * (virtual_converter::kEepromWords - 1);
constexpr std::uint8_t kSelfPowered = 0x40;

// The chip's defaults without a valid image: bus powered, 90 mA.
constexpr std::uint8_t kFallbackAttributes = 0x80;
constexpr std::uint8_t kFallbackMaxPower = 45;

std::uint8_t ByteOf(const Eeprom& image, int offset) {
  const std::uint16_t word = image[offset / 2];
  return static_cast<std::uint8_t>(offset % 2 ? word >> 8 : word & 0xFF);
}

Bytes DescriptorOfText(const std::string& text) {
  Bytes bytes = {static_cast<std::uint8_t>(2 + 2 * text.size()), kStringType};
  for (char c : text)
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
  return bytes;
}

// The string that table entry `entry` places, or none when the entry is
// empty or reaches past the string area.
void AddStoredString(const Eeprom& image, int entry, std::uint8_t index,
                     UsbDescriptors& out) {
  const std::uint16_t word = image[kStringTableWord + entry];
  const std::uint8_t position_byte = static_cast<std::uint8_t>(word & 0xFF);
  const int length = word >> 8;
  const int position = position_byte & ~kPositionFlag;
  if (!(position_byte & kPositionFlag) || length < 2 ||
      position + length > kStringAreaEnd) {
    return;
  }
  Bytes bytes;
  for (int i = 0; i < length; ++i) bytes.push_back(ByteOf(image, position + i));
  out.strings[index] = bytes;
}

void Put16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

Bytes DeviceDescriptor(const UsbDescriptors& d) {
  Bytes bytes = {18, 0x01};
  Put16(bytes, 0x0200);  // bcdUSB
  // Class per interface; endpoint 0 takes 8 bytes a packet, as an FT232's.
  bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 8});
  Put16(bytes, d.vendor);
  Put16(bytes, d.product);
  Put16(bytes, d.release);
  bytes.push_back(d.strings.count(kManufacturerIndex) ? kManufacturerIndex : 0);
  bytes.push_back(d.strings.count(kProductIndex) ? kProductIndex : 0);
  bytes.push_back(d.strings.count(kSerialIndex) ? kSerialIndex : 0);
  bytes.push_back(1);  // bNumConfigurations
  return bytes;
}

Bytes EndpointDescriptor(std::uint8_t address) {
  Bytes bytes = {7, 0x05, address, 0x02};  // bulk
  Put16(bytes, kBulkPacketSize);
  bytes.push_back(0);  // bInterval
  return bytes;
}

Bytes ConfigurationDescriptor(std::uint8_t attributes, std::uint8_t max_power,
                              bool product_string) {
  Bytes bytes = {9, 0x02, 32, 0, 1, 1, 0, attributes, max_power};
  // One interface of the vendor's own class, its two bulk endpoints.
  const Bytes interface = {
      9,
      0x04,
      0,
      0,
      2,
      0xFF,
      0xFF,
      0xFF,
      static_cast<std::uint8_t>(product_string ? kProductIndex : 0)};
  bytes.insert(bytes.end(), interface.begin(), interface.end());
  for (std::uint8_t address : {kBulkInEndpoint, kBulkOutEndpoint}) {
    const Bytes endpoint = EndpointDescriptor(address);
    bytes.insert(bytes.end(), endpoint.begin(), endpoint.end());
  }
  return bytes;
}

}  // namespace

bool ImageIsValid(const Eeprom& image) {
  std::uint16_t checksum = 0xAAAA;
  for (int i = 0; i < virtual_converter::kEepromWords - 1; ++i) {
    checksum = static_cast<std::uint16_t>(checksum ^ image[i]);
    checksum = static_cast<std::uint16_t>(checksum << 1 | checksum >> 15);
  }
  return image[virtual_converter::kEepromWords - 1] == checksum;
}

UsbDescriptors DescriptorsOf(const virtual_converter::EmulatedFtChip& chip) {
  const Eeprom image = chip.Contents();
  UsbDescriptors d;
  d.release = chip.DeviceRelease();
  d.strings[0] = {4, kStringType};
  Put16(d.strings[0], kEnglishUs);
  std::uint8_t attributes = kFallbackAttributes;
  std::uint8_t max_power = kFallbackMaxPower;
  if (ImageIsValid(image)) {
    d.vendor = image[1];
    d.product = image[2];
    attributes = static_cast<std::uint8_t>(image[kPowerWord] & 0xFF);
    max_power = static_cast<std::uint8_t>(image[kPowerWord] >> 8);
    AddStoredString(image, 0, kManufacturerIndex, d);
    AddStoredString(image, 1, kProductIndex, d);
    AddStoredString(image, 2, kSerialIndex, d);
  } else {
    const usbhost::DeviceIds ids = chip.UsbIds();
    d.vendor = ids.vendor;
    d.product = ids.product;
    d.strings[kManufacturerIndex] = DescriptorOfText(kFallbackManufacturer);
    d.strings[kProductIndex] = DescriptorOfText(kFallbackProduct);
  }
  d.self_powered = attributes & kSelfPowered;
  d.device = DeviceDescriptor(d);
  d.configuration = ConfigurationDescriptor(
      attributes, max_power, d.strings.count(kProductIndex) != 0);
  return d;
}

}  // namespace usbip_converter

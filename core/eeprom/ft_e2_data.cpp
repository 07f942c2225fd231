// SPDX-License-Identifier: MIT
#include "ft_e2_data.h"

#include <cstring>

#include "string_descriptor.h"

namespace {

// Lays out the configuration image in memory and brings its checksum up to date after a change.
// Build fills the fixed fields, packs the three string descriptors and records their positions in
// StringOffsets, which the string setters rely on. The serial number comes last, with the port
// name prefix and then a terminator word after it, both found by adding up length bytes. A serial
// number of another length therefore calls for AppendPortNamePrefix and then SetTerminator again.
constexpr std::uint8_t kBusPoweredRemoteWakeup = 0xA0;
constexpr std::uint8_t kMaxPower90mA = 90 / kMaxPowerUnitMilliamps;
// A descriptor of no characters: its own length, 2, and its type.
constexpr std::uint8_t kEmptyPrefix[2] = {2, kStringDescriptorType};

std::size_t Characters(const char* text) {
  return text ? std::strlen(text) : 0;
}

}  // namespace

TFtE2Data::TFtE2Data(const char* path) : Checksum(0), StringOffsets{} {
  SetPath(path);
}

// Zero can stand for "not built", since Build puts the serial number at byte 24 at the earliest.
bool TFtE2Data::IsBuilt() const { return StringOffsets[2] != 0; }

int TFtE2Data::EndOfSerialDescriptor() const {
  const int serial = StringOffsets[2];
  return serial + Image[serial];
}

void TFtE2Data::StoreWord(int offset, std::uint16_t value) {
  Image[offset] = static_cast<std::uint8_t>(value & 0xFF);
  Image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

bool TFtE2Data::Build(const char* manufacturer, const char* product,
                      const char* serial, std::uint8_t bm_chip,
                      std::uint8_t in_isochronous, std::uint8_t out_isochronous,
                      std::uint8_t suspend_pull_downs, std::uint8_t use_serial,
                      std::uint8_t change_usb_version,
                      std::uint16_t usb_version) {
  const char* texts[3] = {manufacturer ? manufacturer : "",
                          product ? product : "", serial ? serial : ""};
  // The limit is 49 characters: 104 bytes of string area less three 2-byte headers, at 2 bytes a
  // character.
  if (Characters(texts[0]) + Characters(texts[1]) + Characters(texts[2]) >
      static_cast<std::size_t>(kMaxStringCharacters)) {
    return false;
  }

  std::memset(Image, 0, sizeof Image);
  StoreWord(kVendorIdOffset, kChipVendorId);
  StoreWord(kProductIdOffset, kDefaultProductId);
  StoreWord(kDeviceReleaseOffset, bm_chip ? 0x0400 : 0x0200);  // 4.00, 2.00
  Image[kAttributesOffset] = kBusPoweredRemoteWakeup;
  Image[kMaxPowerOffset] = kMaxPower90mA;
  Image[kChipOptionsOffset] =
      (in_isochronous ? 0x01 : 0) | (out_isochronous ? 0x02 : 0) |
      (suspend_pull_downs ? 0x04 : 0) | (use_serial ? 0x08 : 0) |
      (change_usb_version ? 0x10 : 0);
  Image[kChipOptionsOffset + 1] = 0;
  StoreWord(kUsbVersionOffset, usb_version);

  // Three (position, length) pairs, the descriptors back to back from the
  // start of the string area. The length check above keeps every sum below
  // the end of the string area.
  int position = kStringAreaStart;
  // A manufacturer of 4 characters takes 2 + 4 * 2 = 10 bytes: its table entry is 0x94, 10 and the
  // product starts at 30.
  for (int i = 0; i < kStringCount; ++i) {
    const int size = static_cast<int>(StringDescriptorSize(texts[i]));
    WriteStringDescriptor(Image + position, texts[i],
                          kStringAreaEnd - position);
    StringOffsets[i] = static_cast<std::uint8_t>(position);
    Image[kStringTableOffset + 2 * i] =
        static_cast<std::uint8_t>(position | kStringPositionFlag);
    Image[kStringTableOffset + 2 * i + 1] = static_cast<std::uint8_t>(size);
    position += size;
  }

  AppendPortNamePrefix(kEmptyPrefix);  // does not fit only at the limit
  SetTerminator(0);
  SetVendorId(kChipVendorId);
  SetProductId(kDefaultProductId);
  Image[kEndMarkerOffset] = 0x01;
  UpdateChecksum();
  return true;
}

std::uint16_t ImageChecksum(const std::uint8_t* image) {
  std::uint16_t checksum = 0xAAAA;
  for (int k = 0; k < kChecksumOffset / 2; ++k) {
    checksum ^=
        static_cast<std::uint16_t>(image[2 * k] | image[2 * k + 1] << 8);
    // Rotates left by one, the top bit coming back in at the bottom: 0xAAAA with a first word of 0
    // becomes 0x5555.
    checksum = static_cast<std::uint16_t>(checksum << 1 | checksum >> 15);
  }
  return checksum;
}

std::uint16_t TFtE2Data::UpdateChecksum() {
  const std::uint16_t checksum = ImageChecksum(Image);
  StoreWord(kChecksumOffset, checksum);
  Checksum = checksum;
  return checksum;
}

bool TFtE2Data::SetSerialDescriptor(const std::uint8_t* descriptor) {
  if (!IsBuilt() || !IsStringDescriptor(descriptor)) return false;
  const int serial = StringOffsets[2];
  const int size = descriptor[0];
  if (serial + size > kStringAreaEnd) return false;
  std::memcpy(Image + serial, descriptor, size);
  // The table's length must follow the descriptor; the position byte stays, since the start does
  // not move.
  Image[kSerialLengthOffset] = static_cast<std::uint8_t>(size);
  UpdateChecksum();
  return true;
}

bool TFtE2Data::AppendPortNamePrefix(const std::uint8_t* descriptor) {
  if (!IsBuilt() || !IsStringDescriptor(descriptor)) return false;
  const int position = EndOfSerialDescriptor();
  const int size = descriptor[0];
  if (position + size > kStringAreaEnd) return false;
  std::memcpy(Image + position, descriptor, size);
  UpdateChecksum();
  return true;
}

void TFtE2Data::SetTerminator(std::uint16_t value) {
  if (!IsBuilt()) return;
  const int prefix = EndOfSerialDescriptor();
  // Must come before the length byte at `prefix` is read. 124 itself passes: that is the case of a
  // full string area.
  if (prefix > kStringAreaEnd) return;
  // Past the prefix descriptor by its own length byte. At the very limit the
  // word lands on bytes 124-125, which Build then overwrites with its
  // constant; it never reaches the checksum.
  const int position = prefix + Image[prefix];
  // A length byte can be as large as 255, so the sum is tested before the store; 124 is the last
  // position taken.
  if (position + 2 > kChecksumOffset) return;
  StoreWord(position, value);
  UpdateChecksum();
}

// Needs no Build first: the offset is fixed, unlike those of the strings.
void TFtE2Data::SetVendorId(std::uint16_t id) {
  StoreWord(kVendorIdOffset, id);
  UpdateChecksum();
}

void TFtE2Data::SetProductId(std::uint16_t id) {
  StoreWord(kProductIdOffset, id);
  UpdateChecksum();
}

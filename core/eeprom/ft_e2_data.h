// SPDX-License-Identifier: MIT
// The FTDI converter's configuration image: USB identity, power and chip
// configuration, the string descriptors and the checksum, laid out in the
// image of TEeData. Build and every setter end by recomputing the checksum,
// so the image is always ready to be written.
#pragma once

#include <cstdint>

#include "ee_data.h"
#include "usb_identity.h"  // the default identity, which Build lays out

// Layout of the image.
constexpr int kVendorIdOffset = 2;
constexpr int kProductIdOffset = 4;
constexpr int kDeviceReleaseOffset = 6;
constexpr int kAttributesOffset = 8;  // USB configuration attributes
constexpr int kMaxPowerOffset = 9;    // in units of kMaxPowerUnitMilliamps
constexpr int kChipOptionsOffset = 10;
constexpr int kUsbVersionOffset = 12;
constexpr int kStringTableOffset = 14;  // position and length of 3 strings
constexpr int kStringCount = 3;         // manufacturer, product, serial number
constexpr int kSerialLengthOffset = 19;
constexpr int kStringAreaStart = 20;
constexpr int kStringAreaEnd = 124;    // every descriptor ends at or before it
constexpr int kEndMarkerOffset = 124;  // Build stores 0x01 here
constexpr int kChecksumOffset = 126;

constexpr int kMaxPowerUnitMilliamps = 2;
// Set in a string table position byte; the rest of the byte is the position.
constexpr std::uint8_t kStringPositionFlag = 0x80;

// The offsets above must tile the image without overlap; a changed number
// that breaks that fails the build instead of a converter.
static_assert(kStringTableOffset + 2 * kStringCount <= kStringAreaStart,
              "the string table lies before the string area");
static_assert(kSerialLengthOffset == kStringTableOffset + 2 * 2 + 1,
              "the serial number's length is the last byte of the table");
static_assert(kStringAreaEnd <= kChecksumOffset,
              "the string area ends before the checksum word");
static_assert(kStringAreaEnd <= kEndMarkerOffset &&
                  kEndMarkerOffset < kChecksumOffset,
              "the end marker lies between the string area and the checksum");
static_assert(kChecksumOffset == kEepromSize - 2,
              "the checksum is the last word of the EEPROM");

// Characters that the three strings of Build may have together: with more,
// the serial number descriptor would end past the string area.
constexpr int kMaxStringCharacters =
    (kStringAreaEnd - kStringAreaStart - 2 * kStringCount) / 2;

// The little-endian word at byte `offset` of an image.
inline std::uint16_t ImageWordAt(const std::uint8_t* image, int offset) {
  return static_cast<std::uint16_t>(image[offset] | image[offset + 1] << 8);
}

// The checksum of the first kChecksumOffset bytes of `image`: what the
// converter expects in the last word.
std::uint16_t ImageChecksum(const std::uint8_t* image);

// Whether the last word of `image` holds its checksum: false for a blank or
// damaged EEPROM, which the chip does not take.
inline bool ChecksumIsRight(const std::uint8_t* image) {
  return ImageWordAt(image, kChecksumOffset) == ImageChecksum(image);
}

class TFtE2Data : public TEeData {
 public:
  explicit TFtE2Data(const char* path);

  // Lays out the whole image. False, with the image left as it was, when the
  // three strings have more than kMaxStringCharacters characters together.
  bool Build(const char* manufacturer, const char* product, const char* serial,
             std::uint8_t bm_chip, std::uint8_t in_isochronous,
             std::uint8_t out_isochronous, std::uint8_t suspend_pull_downs,
             std::uint8_t use_serial, std::uint8_t change_usb_version,
             std::uint16_t usb_version);

  // Recomputes the checksum of words 0 to 62 into word 63 and returns it.
  std::uint16_t UpdateChecksum();

  // Replaces the serial number descriptor; nothing after it moves. False,
  // changing nothing, before Build, for bytes that are no string descriptor
  // (IsStringDescriptor), and when it would end past the string area.
  bool SetSerialDescriptor(const std::uint8_t* descriptor);

  // Places the port name prefix descriptor right after the serial number
  // descriptor. False, changing nothing, when it would end past the string
  // area, for bytes that are no string descriptor, or before Build.
  bool AppendPortNamePrefix(const std::uint8_t* descriptor);

  // Stores the word that follows the port name prefix descriptor. Ignored
  // before Build, and where the word would reach the checksum.
  void SetTerminator(std::uint16_t value);

  void SetVendorId(std::uint16_t id);
  void SetProductId(std::uint16_t id);

  std::uint16_t Checksum;
  // Positions of the manufacturer, product and serial number descriptors;
  // all zero until Build.
  std::uint8_t StringOffsets[kStringCount];

 private:
  bool IsBuilt() const;
  // Byte position just past the serial number descriptor.
  int EndOfSerialDescriptor() const;
  void StoreWord(int offset, std::uint16_t value);
};

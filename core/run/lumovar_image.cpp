// SPDX-License-Identifier: MIT
#include "lumovar_image.h"

#include "string_descriptor.h"

namespace lumovar {
namespace {

// One USB string descriptor as 16-bit units: unit 0 the header (type in the
// high byte, total length in the low byte), then one unit per character.
class DescriptorBuffer {
 public:
  void SetText(const char* text) {
    std::size_t n = 0;
    while (n < kUnits - 1 && text[n] != '\0') ++n;
    units_[0] =
        static_cast<std::uint16_t>(kStringDescriptorType << 8 | (2 + 2 * n));
    for (std::size_t i = 0; i < n; ++i) {
      units_[1 + i] = static_cast<std::uint8_t>(text[i]);
    }
  }

  // Keeps the characters but makes the descriptor empty.
  void SetEmpty() { units_[0] = kStringDescriptorType << 8 | 2; }

  // The descriptor as the image stores it, little endian.
  const std::uint8_t* Bytes() {
    for (std::size_t i = 0; i < kUnits; ++i) {
      bytes_[2 * i] = static_cast<std::uint8_t>(units_[i] & 0xFF);
      bytes_[2 * i + 1] = static_cast<std::uint8_t>(units_[i] >> 8);
    }
    return bytes_;
  }

 private:
  static constexpr std::size_t kUnits = 128;
  std::uint16_t units_[kUnits] = {};
  std::uint8_t bytes_[2 * kUnits] = {};
};

}  // namespace

bool LayOutImage(TFtE2Data& data) { return LayOutImage(data, kSerialNumber); }

bool LayOutImage(TFtE2Data& data, const char* serial_number) {
  data.Build(kManufacturer, kProduct, "", false, false, false, false, false,
             false, kUsbVersion);
  DescriptorBuffer descriptor;
  descriptor.SetText(serial_number);
  const std::uint8_t* serial = descriptor.Bytes();
  data.SetSerialDescriptor(serial);
  // A descriptor that does not fit is left out, not cut short.
  if (data.Image[kSerialLengthOffset] != serial[0]) return false;
  descriptor.SetEmpty();
  if (!data.AppendPortNamePrefix(descriptor.Bytes())) return false;
  data.SetVendorId(kVendorId);
  data.SetProductId(kProductId);
  return true;
}

}  // namespace lumovar

// SPDX-License-Identifier: MIT
#include "image_report.h"

#include <cstdio>
#include <optional>

#include "ft_e2_data.h"
#include "string_table.h"

namespace cli {
namespace {

// Turns an EEPROM image into text for people, as a hex dump and as a summary of its decoded
// fields, which ReportImage joins. The summary takes its 16-bit fields through ImageWordAt,
// computes the checksum afresh to judge the stored one, and asks StringInImage for each string, so
// a descriptor that yields none becomes a note in the text rather than a failure. Nothing here
// changes the image or keeps state between calls.
std::string Format(const char* format, unsigned value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The string of descriptor `n`, quoted, or a note of why there is none.
std::string StringAt(const std::uint8_t* image, int n) {
  const std::optional<std::string> text = StringInImage(image, n);
  return text ? "\"" + *text + "\"" : "(no valid descriptor)";
}

}  // namespace

std::string HexDump(const std::uint8_t* bytes, int size) {
  std::string dump;
  for (int line = 0; line < size; line += 16) {
    std::string hex, text;
    for (int i = line; i < line + 16 && i < size; ++i) {
      hex += Format(i % 16 == 8 ? "  %02x" : " %02x", bytes[i]);
      text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i])
                                                  : '.';
    }
    // Pads a short last row to the width of a full one, 16 * 3 characters plus the extra space
    // before byte 8, so that the text column lines up: 4 bytes give 12 characters and get 37
    // spaces.
    hex.resize(16 * 3 + 1, ' ');
    dump += Format("%04x", static_cast<unsigned>(line)) + " " + hex + " |" +
            text + "|\n";
  }
  return dump;
}

std::string DescribeImage(const EepromImage& bytes) {
  const std::uint8_t* image = bytes.data();
  const std::uint8_t attributes = image[kAttributesOffset];
  const std::uint16_t stored = ImageWordAt(image, kChecksumOffset);
  const std::uint16_t computed = ImageChecksum(image);
  std::string text;
  text +=
      Format("Vendor ID       0x%04X\n", ImageWordAt(image, kVendorIdOffset));
  text +=
      Format("Product ID      0x%04X\n", ImageWordAt(image, kProductIdOffset));
  text += Format("Device release  0x%04X\n",
                 ImageWordAt(image, kDeviceReleaseOffset));
  // The byte counts units of kMaxPowerUnitMilliamps; the unsigned operand makes the product the
  // type that %u expects.
  text += Format("Max. power      %u mA",
                 image[kMaxPowerOffset] * unsigned{kMaxPowerUnitMilliamps});
  text += attributes & 0x40 ? ", self powered" : ", bus powered";
  text += attributes & 0x20 ? ", remote wake-up\n" : "\n";
  text +=
      Format("USB version     0x%04X\n", ImageWordAt(image, kUsbVersionOffset));
  text += "Manufacturer    " + StringAt(image, 0) + "\n";
  text += "Product         " + StringAt(image, 1) + "\n";
  text += "Serial number   " + StringAt(image, 2) + "\n";
  text += Format("Checksum        0x%04X", stored);
  text += stored == computed ? " (correct)\n"
                             : Format(" (wrong: should be 0x%04X)\n", computed);
  return text;
}

std::string ReportImage(const EepromImage& image) {
  return HexDump(image.data(), kEepromSize) + '\n' + DescribeImage(image);
}

}  // namespace cli

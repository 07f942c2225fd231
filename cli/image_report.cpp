/*
 * Turns the bytes of an EEPROM image into text for a person: a hex dump of a run of bytes, or a
 * description of the image's settings. DescribeImage reads words at fixed offsets, follows the
 * image's own pointers to its strings and compares the stored checksum with a computed one.
 * Nothing is shared between calls, and bad contents become notes in the text rather than errors.
 */
#include "image_report.h"

#include <cstdio>

namespace cli {
namespace {

// Low byte first: the bytes 34 12 give 0x1234. The caller keeps offset + 1 inside the image.
std::uint16_t WordAt(const std::uint8_t* image, int offset) {
  return static_cast<std::uint16_t>(image[offset] | image[offset + 1] << 8);
}

// `format` must take exactly one unsigned value; a result over 63 characters is cut.
std::string Format(const char* format, unsigned value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The string of descriptor `n` (0 manufacturer, 1 product, 2 serial number),
// or a note of why there is none.
std::string StringAt(const std::uint8_t* image, int n) {
  // The top bit of the pointer is dropped: 0x9A means position 26.
  const int position = image[14 + 2 * n] & 0x7F;
  const int length = image[15 + 2 * n];
  // The bounds are tested before the descriptor's two header bytes are read, which keeps those
  // reads inside the image.
  if (length < 2 || position + length > kReportedBytes ||
      image[position] != length || image[position + 1] != 0x03) {
    return "(no valid descriptor)";
  }
  std::string text = "\"";
  // The length counts the two header bytes, and an odd last byte is ignored: length 5 gives one
  // character.
  for (int i = position + 2; i + 1 < position + length; i += 2) {
    const unsigned unit = WordAt(image, i);
    text += unit >= 0x20 && unit < 0x7F ? std::string(1, static_cast<char>(unit))
                                        : Format("\\u%04x", unit);
  }
  return text + "\"";
}

std::uint16_t Checksum(const std::uint8_t* image) {
  std::uint16_t c = 0xAAAA;
  for (int offset = 0; offset < kReportedBytes - 2; offset += 2) {
    c ^= WordAt(image, offset);
    // Rotates left by one bit, so the order of the words matters: 0xAAAA becomes 0x5555.
    c = static_cast<std::uint16_t>(c << 1 | c >> 15);
  }
  return c;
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
    // Sixteen bytes of three characters plus the extra gap in the middle; padding a short last
    // line keeps the text column aligned.
    hex.resize(16 * 3 + 1, ' ');
    dump += Format("%04x", static_cast<unsigned>(line)) + " " + hex + " |" +
            text + "|\n";
  }
  return dump;
}

std::string DescribeImage(const std::uint8_t (&image)[kReportedBytes]) {
  const std::uint8_t attributes = image[8];
  const std::uint16_t stored = WordAt(image, kReportedBytes - 2);
  const std::uint16_t computed = Checksum(image);
  std::string text;
  text += Format("Vendor ID       0x%04X\n", WordAt(image, 2));
  text += Format("Product ID      0x%04X\n", WordAt(image, 4));
  text += Format("Device release  0x%04X\n", WordAt(image, 6));
  // The byte counts units of 2 mA: 45 is shown as 90 mA.
  text += Format("Max. power      %u mA", image[9] * 2u);
  text += attributes & 0x40 ? ", self powered" : ", bus powered";
  text += attributes & 0x20 ? ", remote wake-up\n" : "\n";
  text += Format("USB version     0x%04X\n", WordAt(image, 12));
  text += "Manufacturer    " + StringAt(image, 0) + "\n";
  text += "Product         " + StringAt(image, 1) + "\n";
  text += "Serial number   " + StringAt(image, 2) + "\n";
  text += Format("Checksum        0x%04X", stored);
  text += stored == computed ? " (correct)\n"
                             : Format(" (wrong: should be 0x%04X)\n", computed);
  return text;
}

}  // namespace cli

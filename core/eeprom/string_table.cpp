// SPDX-License-Identifier: MIT
#include "string_table.h"

#include <cstdio>

#include "ee_data.h"
#include "ft_e2_data.h"
#include "string_descriptor.h"

// Reads the string table of an EEPROM image: a descriptor's position and length come from the
// table, FitOf judges where those bytes lie, and StringInImage decodes them only when the
// descriptor's own header agrees. Nothing here checks `n` or the image pointer, so callers pass an
// `n` from 0 to 2 and a whole image.
StringPlace StringPlaceOf(const std::uint8_t* image, int n) {
  return {image[kStringTableOffset + 2 * n] & ~kStringPositionFlag,
          image[kStringTableOffset + 2 * n + 1]};
}

StringFit FitOf(StringPlace place) {
  if (place.length == 0) return StringFit::Inside;
  if (place.position < kStringAreaStart) return StringFit::OverConfiguration;
  const int end = place.position + place.length;
  if (end > kEepromSize) return StringFit::PastEndOfImage;
  if (end > kChecksumOffset) return StringFit::OverChecksum;
  return StringFit::Inside;
}

const char* StringName(int n) {
  static const char* const kNames[kStringCount] = {"manufacturer", "product",
                                                   "serial number"};
  return kNames[n];
}

std::optional<std::string> StringInImage(const std::uint8_t* image, int n) {
  const StringPlace place = StringPlaceOf(image, n);
  const int position = place.position;
  const int length = place.length;
  // A length of 0 is Inside at any position, so the length test must join the fit test to keep
  // both header reads within the image.
  if (length < 2 || FitOf(place) != StringFit::Inside ||
      image[position] != length ||
      image[position + 1] != kStringDescriptorType) {
    return std::nullopt;
  }
  std::string text;
  // An odd length leaves its last byte out: length 5 gives one unit.
  for (int i = position + 2; i + 1 < position + length; i += 2) {
    const unsigned unit = ImageWordAt(image, i);
    if (unit >= 0x20 && unit < 0x7F) {
      text += static_cast<char>(unit);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", unit);
      text += escaped;
    }
  }
  return text;
}

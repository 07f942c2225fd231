// SPDX-License-Identifier: MIT
// Where an image's string table puts its three descriptors, whether each
// lies where the chip can send it from, and the text each holds: the one
// reading of the table, which every reader of an image shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Bytes of descriptor `n` (0 manufacturer, 1 product, 2 serial number) as
// the table gives them.
struct StringPlace {
  int position;
  int length;
};

StringPlace StringPlaceOf(const std::uint8_t* image, int n);

enum class StringFit {
  Inside,             // between the configuration words and the checksum
  OverConfiguration,  // starts among the configuration words
  OverChecksum,       // ends on the checksum word
  PastEndOfImage,     // ends past the last byte
};

// An empty descriptor takes no bytes, so it lies inside wherever it points.
StringFit FitOf(StringPlace place);

// "manufacturer", "product" or "serial number".
const char* StringName(int n);

// The string of descriptor `n` with each unit that is not printable ASCII
// as \uXXXX; nothing when the image (kEepromSize bytes) has no valid
// descriptor there.
std::optional<std::string> StringInImage(const std::uint8_t* image, int n);

// SPDX-License-Identifier: MIT
// An EEPROM's 64 words and the 128 bytes of its image, each word low byte
// first: how the chip's words become the bytes that an image file, a backup
// and the core's image hold, and back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/image_bytes.h"

using EepromWords = std::array<std::uint16_t, 64>;
using EepromBytes = std::array<std::uint8_t, 2 * 64>;

inline EepromBytes ImageOfWords(const EepromWords& words) {
  EepromBytes image{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    image[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
    image[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
  }
  return image;
}

inline Bytes BytesOfWords(const EepromWords& words) {
  const EepromBytes image = ImageOfWords(words);
  return Bytes(image.begin(), image.end());
}

// The first 64 words of `image`, which holds at least 128 bytes.
inline EepromWords WordsOfImage(const std::uint8_t* image) {
  EepromWords words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = WordAt(image, static_cast<int>(i));
  }
  return words;
}

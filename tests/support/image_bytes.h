// SPDX-License-Identifier: MIT
// Helpers for writing expected image bytes in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The string descriptor of `text`, as the image stores it.
inline Bytes DescriptorOf(const std::string& text) {
  Bytes bytes = {static_cast<std::uint8_t>(2 + 2 * text.size()), 0x03};
  for (char c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0x00);
  }
  return bytes;
}

inline Bytes Slice(const std::uint8_t* image, int from, int to_exclusive) {
  return Bytes(image + from, image + to_exclusive);
}

inline std::uint16_t WordAt(const std::uint8_t* image, int word) {
  return static_cast<std::uint16_t>(image[2 * word] | image[2 * word + 1] << 8);
}

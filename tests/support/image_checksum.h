// SPDX-License-Identifier: MIT
// The checksum word made right again after a test changed an image's bytes,
// so that only the change under test is wrong with it. The core's own rule
// computes it: the tests of core/eeprom pin that rule to fixed values.
#pragma once

#include <cstdint>

#include "ft_e2_data.h"
#include "support/image_bytes.h"

// `image` holds at least the 128 bytes of an EEPROM.
inline void StoreChecksum(std::uint8_t* image) {
  const std::uint16_t checksum = ImageChecksum(image);
  image[kChecksumOffset] = static_cast<std::uint8_t>(checksum & 0xFF);
  image[kChecksumOffset + 1] = static_cast<std::uint8_t>(checksum >> 8);
}

// `image` holds at least 128 bytes.
inline Bytes WithChecksum(Bytes image) {
  StoreChecksum(image.data());
  return image;
}

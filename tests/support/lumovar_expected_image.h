// SPDX-License-Identifier: MIT
// The 128 bytes that a reprogramming run writes, written out byte for byte
// independently of the code that lays them out.
#pragma once

#include "support/image_bytes.h"

inline Bytes ExpectedImage() {
  Bytes image = {0x00, 0x00, 0x03, 0x04, 0x70, 0xEC, 0x00, 0x02, 0xA0, 0x2D,
                 0x00, 0x00, 0x10, 0x01, 0x94, 0x0A, 0x9E, 0x32, 0xD0, 0x12};
  for (const char* text : {"FTDI", "LUMOVAR710 Converter    ", "QV000001"}) {
    const Bytes descriptor = DescriptorOf(text);
    image.insert(image.end(), descriptor.begin(), descriptor.end());
  }
  image.insert(image.end(), {0x02, 0x03});  // empty port name prefix
  image.resize(124, 0x00);                  // terminator word and padding
  image.insert(image.end(), {0x01, 0x00, 0x12, 0x76});
  return image;
}

// SPDX-License-Identifier: MIT
#include "string_descriptor.h"

#include <cstring>

// Encodes a text as a USB string descriptor and checks the shape of one; the size function's 0 for
// a null text makes the writer refuse it.
std::size_t StringDescriptorSize(const char* text) {
  return text ? 2 + 2 * std::strlen(text) : 0;
}

bool IsStringDescriptor(const std::uint8_t* descriptor) {
  return descriptor && descriptor[0] >= 2 && descriptor[0] % 2 == 0 &&
         descriptor[1] == kStringDescriptorType;
}

std::size_t WriteStringDescriptor(std::uint8_t* destination, const char* text,
                                  std::size_t capacity) {
  const std::size_t size = StringDescriptorSize(text);
  // 126 characters make 254 bytes and fit the length byte; 127 make 256, which it would hold as 0.
  if (!destination || size == 0 || size > capacity || size > 0xFF) return 0;
  destination[0] = static_cast<std::uint8_t>(size);
  destination[1] = kStringDescriptorType;
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    destination[2 + 2 * i] = static_cast<std::uint8_t>(text[i]);
    destination[3 + 2 * i] = 0x00;
  }
  return size;
}

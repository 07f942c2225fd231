// SPDX-License-Identifier: MIT
// USB string descriptors as the FTDI image stores them: a length byte
// (2 + 2n), the type 0x03, then one 16-bit little-endian unit per character.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint8_t kStringDescriptorType = 0x03;

// Bytes that the descriptor of `text` takes; 0 for a null text.
std::size_t StringDescriptorSize(const char* text);

// Whether `descriptor` has the shape of one: a string descriptor's type, and
// a length byte that holds at least its two header bytes and whole units.
// A length past 255 wraps in its byte, to 0 or to one that looks right, so
// an encoder must refuse such a text itself (WriteStringDescriptor does).
bool IsStringDescriptor(const std::uint8_t* descriptor);

// Encodes `text` at `destination`, which has room for `capacity` bytes.
// Returns the bytes written: 2n + 2, or 0 (nothing written) when the
// descriptor does not fit there or its length does not fit in its length
// byte.
std::size_t WriteStringDescriptor(std::uint8_t* destination, const char* text,
                                  std::size_t capacity);

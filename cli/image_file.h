// SPDX-License-Identifier: MIT
// The check of an image that `restore` and `verify` take from a file: only
// what cannot be a good image is refused, before any request reaches a
// converter.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "image_report.h"

namespace cli {

// Why these bytes cannot be written to a converter as they are: one line,
// no program name; empty when they can.
std::string ImageProblem(std::span<const std::uint8_t> bytes);

struct ImageFile {
  EepromImage bytes{};
  std::string problem;  // empty: the bytes are good
};

// Reads at most one byte more than an image, whatever the file's size.
// Problems name the file: "'x.bin' is 130 bytes; an image is exactly 128".
ImageFile LoadImageFile(const std::string& path);

}  // namespace cli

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

// What is checked of an image: all of it, or, for one the user asks to
// have written as it is (`restore --force`), its size alone.
enum class ImageCheck { Whole, SizeOnly };

// Why these bytes cannot be written to a converter as they are: one line,
// no program name; empty when they can.
std::string ImageProblem(std::span<const std::uint8_t> bytes,
                         ImageCheck check = ImageCheck::Whole);

struct ImageFile {
  EepromImage bytes{};
  std::string problem;  // empty: the bytes are good
};

// Reads at most one byte more than an image, whatever the file's size.
// Problems name the file: "'x.bin' is 130 bytes; an image is exactly 128".
ImageFile LoadImageFile(const std::string& path,
                        ImageCheck check = ImageCheck::Whole);

// Why this tool could not find a converter holding `image` again after its
// replug: one line naming its IDs ("holds VID 1234 PID 6001; ..."), when
// they are neither the chip vendor's default identity (0403:6001) nor the
// LUMOVAR710 one (0403:EC70); empty when they are one of those.
std::string IdentityProblem(const EepromImage& image);

}  // namespace cli

// SPDX-License-Identifier: MIT
// Reading the drawings kept as XPM beside the code: the C array of strings
// that an XPM 3 file is, reduced to a grid of colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lumovar::tools {

// A colour as 0xRRGGBB; no value is XPM's "None", a transparent pixel.
using XpmColour = std::optional<std::uint32_t>;

struct XpmImage {
  int width = 0;
  int height = 0;
  std::vector<XpmColour> pixels;  // row by row, the top row first
};

// Throws std::runtime_error, saying what is wrong, on anything but a
// well-formed XPM 3 image whose colours are all "None" or "#RRGGBB".
XpmImage ReadXpm(std::string_view text);

}  // namespace lumovar::tools

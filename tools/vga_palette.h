// SPDX-License-Identifier: MIT
// The classic 16-colour VGA palette, in its standard order (the index is
// the text-mode colour number): the colours the program icon is drawn in.
#pragma once

#include <array>
#include <cstdint>

namespace lumovar::tools {

inline constexpr std::array<std::uint32_t, 16> kVgaPalette{
    0x000000, 0x0000AA,
    0x00AA00, 0x00AAAA,  // black, blue, green, cyan
    0xAA0000, 0xAA00AA,
    0xAA5500, 0xAAAAAA,  // red, magenta, brown, light grey
    0x555555, 0x5555FF,
    0x55FF55, 0x55FFFF,  // dark grey, light blue, light green, light cyan
    0xFF5555, 0xFF55FF,
    0xFFFF55, 0xFFFFFF,  // light red, light magenta, yellow, white
};

// The palette index of an 0xRRGGBB colour; throws std::runtime_error,
// naming the colour, if it is none of the sixteen.
int VgaIndex(std::uint32_t rgb);

}  // namespace lumovar::tools

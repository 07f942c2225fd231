// SPDX-License-Identifier: MIT
// Writing a drawing as a Windows icon file (.ico).
#pragma once

#include <cstdint>
#include <vector>

#include "xpm_reader.h"

namespace lumovar::tools {

// The .ico of one image at 4 bits per pixel in the VGA palette, whose AND
// mask makes the transparent pixels transparent. Throws std::runtime_error
// on a colour outside the palette or an image larger than 256x256.
std::vector<std::uint8_t> VgaIcon(const XpmImage& image);

}  // namespace lumovar::tools

// SPDX-License-Identifier: MIT
#include "vga_palette.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace lumovar::tools {

// Searches the table for an exact match, whose position is the index: 0xAA5500 gives 6.
int VgaIndex(std::uint32_t rgb) {
  const auto found = std::find(kVgaPalette.begin(), kVgaPalette.end(), rgb);
  if (found == kVgaPalette.end()) {
    // Holds "#", six digits and the terminator; the mask below keeps it to six digits.
    char name[8];
    std::snprintf(name, sizeof name, "#%06X",
                  static_cast<unsigned>(rgb & 0xFFFFFF));
    throw std::runtime_error(std::string("colour ") + name +
                             " is not in the 16-colour VGA palette");
  }
  return static_cast<int>(found - kVgaPalette.begin());
}

}  // namespace lumovar::tools

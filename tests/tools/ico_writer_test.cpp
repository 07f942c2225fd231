// SPDX-License-Identifier: MIT
#include "ico_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using lumovar::tools::VgaIcon;
using lumovar::tools::XpmImage;
using Bytes = std::vector<std::uint8_t>;

TEST(VgaIconTest, WritesOneFourBitImageInTheVgaPaletteWithItsMask) {
  // Top row: yellow, transparent, white; bottom row: black, blue, grey.
  const XpmImage image{
      3, 2, {0xFFFF55, std::nullopt, 0xFFFFFF, 0x000000, 0x0000AA, 0xAAAAAA}};
  // The numbers follow from the layout: the image starts at byte 22 (6 + 16) and takes 120 bytes
  // (40 header, 64 palette, 8 colours, 8 mask). The header's height is 4 because it counts the
  // mask's two rows as well. The top row is 14, 0 for the transparent pixel and 15, packed as E0
  // F0; its mask 0x40 sets the second bit from the left.
  const Bytes expected{
      0, 0, 1, 0, 1, 0,                                    // ICONDIR
      3, 2, 16, 0, 1, 0, 4, 0, 120, 0, 0, 0, 22, 0, 0, 0,  // ICONDIRENTRY
      40, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 4, 0,     // BITMAPINFOHEADER
      0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0,
      // The VGA palette as blue, green, red, 0.
      0x00, 0x00, 0x00, 0, 0xAA, 0x00, 0x00, 0, 0x00, 0xAA, 0x00, 0, 0xAA, 0xAA,
      0x00, 0, 0x00, 0x00, 0xAA, 0, 0xAA, 0x00, 0xAA, 0, 0x00, 0x55, 0xAA, 0,
      0xAA, 0xAA, 0xAA, 0, 0x55, 0x55, 0x55, 0, 0xFF, 0x55, 0x55, 0, 0x55, 0xFF,
      0x55, 0, 0xFF, 0xFF, 0x55, 0, 0x55, 0x55, 0xFF, 0, 0xFF, 0x55, 0xFF, 0,
      0x55, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0,
      // Colour indices, bottom row first, each row padded to 32 bits.
      0x01, 0x70, 0, 0, 0xE0, 0xF0, 0, 0,
      // The mask, bottom row first: only the transparent pixel is set.
      0x00, 0, 0, 0, 0x40, 0, 0, 0};
  EXPECT_EQ(VgaIcon(image), expected);
}

TEST(VgaIconTest, RefusesColoursOutsideThePaletteNamingThem) {
  // 0xAAAAAB is one step from the palette's 0xAAAAAA, so matching to the nearest colour would fail
  // here.
  for (std::uint32_t colour : {0x123456u, 0xAAAAABu, 0x808080u}) {
    const XpmImage image{1, 1, {colour}};
    // Holds "#", six digits and the terminator.
    char name[8];
    std::snprintf(name, sizeof name, "#%06X", static_cast<unsigned>(colour));
    SCOPED_TRACE(name);
    try {
      VgaIcon(image);
      // Records the failure without throwing, so the loop goes on to the next colour.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(name) +
                                           " is not in the 16-colour VGA"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(VgaIconTest, StoresTheSizeInTheDirectoryUpTo256) {
  struct Case {
    int width;
    int height;
    // The two size bytes as stored, not the size in pixels.
    std::optional<std::pair<int, int>> entry;  // none: refused
  };
  const Case cases[] = {
      {32, 32, std::pair{32, 32}},
      {256, 1, std::pair{0, 1}},  // 0 stands for 256
      {1, 256, std::pair{1, 0}},
      {257, 1, std::nullopt},
      {1, 257, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // One default pixel for each place, 256 of them for 256x1; only the size matters to this test.
    const XpmImage image{c.width, c.height,
                         std::vector<lumovar::tools::XpmColour>(
                             std::size_t(c.width * c.height))};
    if (!c.entry) {
      EXPECT_THROW(VgaIcon(image), std::runtime_error);
      continue;
    }
    const Bytes ico = VgaIcon(image);
    // The six bytes of ICONDIR come first, so bytes 6 and 7 are the width and height of the only
    // directory entry.
    EXPECT_EQ(ico[6], c.entry->first);
    EXPECT_EQ(ico[7], c.entry->second);
  }
}

}  // namespace

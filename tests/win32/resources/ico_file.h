// SPDX-License-Identifier: MIT
// The icon file the build made, which the executables must hold as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "resource_module.h"

struct IcoFile {
  // As its one directory entry says.
  int width = 0;
  int height = 0;
  int colours = 0;
  int planes = 0;
  int bits_per_pixel = 0;
  // The image the entry points to: header, palette, colour and mask rows.
  Bytes image;
};

// The file's image; none if it is not an icon file of exactly one image.
std::optional<IcoFile> ReadIcoFile(const std::string& path);

// The colour (0xRRGGBB) of a pixel of a 4-bit image, counted from the top
// left; none where the mask makes it transparent.
std::optional<std::uint32_t> IcoPixel(const IcoFile& ico, int x, int y);

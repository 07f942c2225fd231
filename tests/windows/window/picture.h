// SPDX-License-Identifier: MIT
// A picture of part of the screen, laid out as a 24-bit BMP file holds it.
#pragma once

#include <windows.h>

#include <vector>

namespace window_probe {

struct Picture {
  LONG width = 0;
  LONG height = 0;
  // Bottom row first, blue-green-red, each row padded to 4 bytes.
  std::vector<BYTE> rows;

  static size_t RowBytes(LONG width) { return (width * 3 + 3) / 4 * 4; }

  BITMAPINFOHEADER Header() const {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // positive: bottom-up
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(RowBytes(width) * height);
    return header;
  }

  bool operator==(const Picture&) const = default;
};

}  // namespace window_probe

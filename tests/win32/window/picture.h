// SPDX-License-Identifier: MIT
// A picture of part of the screen, laid out as a 24-bit BMP file holds it.
#pragma once

#include <windows.h>

#include <optional>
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

  // The colour at (x, y) from the top left; none outside the picture.
  std::optional<COLORREF> At(LONG x, LONG y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    const size_t at = RowBytes(width) * (height - 1 - y) + 3 * x;
    return RGB(rows[at + 2], rows[at + 1], rows[at]);
  }

  bool operator==(const Picture&) const = default;
};

}  // namespace window_probe

// SPDX-License-Identifier: MIT
#include "icon_drawing.h"

#include <algorithm>
#include <iterator>

// Draws an icon into a memory bitmap prefilled with the background and returns a copy of the
// pixels, so that transparent parts come back as the background. The vector is filled only after
// DrawIconEx succeeds, which leaves it empty on failure, and the GDI objects are released either
// way.
std::vector<std::uint32_t> DrawnIcon(HICON icon, int size,
                                     std::uint32_t background) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;

  std::vector<std::uint32_t> pixels;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dc && bitmap) {
    HGDIOBJ previous = SelectObject(dc, bitmap);
    auto* begin = static_cast<std::uint32_t*>(bits);
    auto* end = begin + std::size_t(size) * std::size_t(size);
    std::fill(begin, end, background);
    if (DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL)) {
      // GDI may batch its drawing, so it has to finish before the bits are read directly.
      GdiFlush();
      // A 32-bit DIB pixel is 0x00RRGGBB; the top byte is unused.
      std::transform(begin, end, std::back_inserter(pixels),
                     [](std::uint32_t p) { return p & 0xFFFFFF; });
    }
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(dc, previous);
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  return pixels;
}

// SPDX-License-Identifier: MIT
#include "ico_writer.h"

#include <cstddef>
#include <stdexcept>

#include "vga_palette.h"

namespace lumovar::tools {
namespace {

constexpr std::uint32_t kDirectoryBytes = 6;  // ICONDIR
constexpr std::uint32_t kEntryBytes = 16;     // ICONDIRENTRY
constexpr std::uint32_t kHeaderBytes = 40;    // BITMAPINFOHEADER
constexpr std::uint32_t kPaletteBytes = 4 * kVgaPalette.size();
constexpr int kBitsPerPixel = 4;
constexpr int kMaxSide = 256;

// Bitmap rows are padded to whole 32-bit words.
std::size_t RowBytes(int width, int bits_per_pixel) {
  return (std::size_t(width) * std::size_t(bits_per_pixel) + 31) / 32 * 4;
}

void Put8(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
}
void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  Put8(out, value & 0xFF);
  Put8(out, (value >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A bitmap of so many bits a pixel, stored bottom-up with its rows padded
// and the leftmost pixel in a byte's high bits; value(x, y) gives a pixel.
template <typename Value>
void PutBitmap(std::vector<std::uint8_t>& out, int width, int height,
               int bits_per_pixel, Value value) {
  const int per_byte = 8 / bits_per_pixel;
  for (int y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(RowBytes(width, bits_per_pixel), 0);
    for (int x = 0; x < width; ++x) {
      const int shift = 8 - bits_per_pixel * (x % per_byte + 1);
      row[std::size_t(x / per_byte)] |=
          static_cast<std::uint8_t>(value(x, y) << shift);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

}  // namespace

std::vector<std::uint8_t> VgaIcon(const XpmImage& image) {
  const int w = image.width;
  const int h = image.height;
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide ||
      image.pixels.size() != std::size_t(w) * std::size_t(h)) {
    throw std::runtime_error("an icon image is 1 to 256 pixels a side, not " +
                             std::to_string(w) + "x" + std::to_string(h));
  }
  // Every colour is looked up before anything is written. A transparent
  // pixel is black under a set mask bit: the screen shows through.
  std::vector<int> indices;
  for (const XpmColour& colour : image.pixels)
    indices.push_back(colour ? VgaIndex(*colour) : 0);

  const std::size_t xor_row = RowBytes(w, kBitsPerPixel);
  const std::size_t and_row = RowBytes(w, 1);
  const auto bitmap_bytes =
      static_cast<std::uint32_t>((xor_row + and_row) * std::size_t(h));
  const std::uint32_t image_bytes = kHeaderBytes + kPaletteBytes + bitmap_bytes;

  std::vector<std::uint8_t> out;
  Put16(out, 0);  // ICONDIR: reserved, type 1 (icon), one image
  Put16(out, 1);
  Put16(out, 1);
  Put8(out, w == kMaxSide ? 0 : w);  // ICONDIRENTRY: 0 stands for 256
  Put8(out, h == kMaxSide ? 0 : h);
  Put8(out, kVgaPalette.size());
  Put8(out, 0);
  Put16(out, 1);  // planes
  Put16(out, kBitsPerPixel);
  Put32(out, image_bytes);
  Put32(out, kDirectoryBytes + kEntryBytes);

  Put32(out, kHeaderBytes);  // BITMAPINFOHEADER
  Put32(out, std::uint32_t(w));
  Put32(out, 2 * std::uint32_t(h));  // the colour rows, then the mask rows
  Put16(out, 1);
  Put16(out, kBitsPerPixel);
  Put32(out, 0);  // BI_RGB
  Put32(out, bitmap_bytes);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, kVgaPalette.size());
  Put32(out, 0);

  for (std::uint32_t rgb : kVgaPalette) {  // RGBQUAD: blue, green, red, 0
    Put8(out, rgb & 0xFF);
    Put8(out, (rgb >> 8) & 0xFF);
    Put8(out, (rgb >> 16) & 0xFF);
    Put8(out, 0);
  }

  const auto at = [w](int x, int y) {
    return std::size_t(y) * std::size_t(w) + std::size_t(x);
  };
  PutBitmap(out, w, h, kBitsPerPixel,
            [&](int x, int y) { return unsigned(indices[at(x, y)]); });
  PutBitmap(out, w, h, 1,
            [&](int x, int y) { return unsigned(!image.pixels[at(x, y)]); });
  return out;
}

}  // namespace lumovar::tools

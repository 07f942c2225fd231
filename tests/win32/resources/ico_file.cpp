// SPDX-License-Identifier: MIT
#include "ico_file.h"

#include <fstream>
#include <iterator>

namespace {

// Reads an icon file of one image into memory and looks up single pixels in it. ReadIcoFile checks
// the directory and copies out the image bytes. IcoPixel then works on that copy, with offsets
// computed from the entry's width and height and not from the bitmap header. It does no range
// checks, so the image must be an uncompressed 4-bit one and x and y must lie inside it.
constexpr std::size_t kDirectoryBytes = 6;  // ICONDIR
constexpr std::size_t kEntryBytes = 16;     // ICONDIRENTRY
constexpr std::size_t kHeaderBytes = 40;    // BITMAPINFOHEADER
constexpr std::size_t kPaletteBytes = 16 * 4;

unsigned U16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t U32(const Bytes& b, std::size_t at) {
  return U16(b, at) | std::uint32_t(U16(b, at + 2)) << 16;
}

// Bitmap rows are padded to whole 32-bit words: 32 pixels take 16 bytes at 4 bits each, and 33
// pixels at 1 bit take 8.
std::size_t RowBytes(int width, int bits) {
  return (std::size_t(width) * bits + 31) / 32 * 4;
}

}  // namespace

std::optional<IcoFile> ReadIcoFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes file{std::istreambuf_iterator<char>(in),
                   std::istreambuf_iterator<char>()};
  // A file that cannot be opened reads as empty and fails the size test, which comes first so that
  // U16 stays in bounds.
  if (file.size() < kDirectoryBytes + kEntryBytes || U16(file, 0) != 0 ||
      U16(file, 2) != 1 || U16(file, 4) != 1) {
    return std::nullopt;
  }
  const std::size_t entry = kDirectoryBytes;
  const std::uint32_t size = U32(file, entry + 8);
  const std::uint32_t offset = U32(file, entry + 12);
  // Compared by subtraction, because offset + size could wrap around in 32 bits.
  if (offset > file.size() || size > file.size() - offset) return std::nullopt;
  return IcoFile{file[entry],
                 file[entry + 1],
                 file[entry + 2],
                 int(U16(file, entry + 4)),
                 int(U16(file, entry + 6)),
                 Bytes(file.begin() + offset, file.begin() + offset + size)};
}

std::optional<std::uint32_t> IcoPixel(const IcoFile& ico, int x, int y) {
  // Both bitmaps are stored bottom-up, the mask after the colour rows.
  const std::size_t row = std::size_t(ico.height - 1 - y);
  const std::size_t colours = kHeaderBytes + kPaletteBytes;
  // For a 32x32 image the colour rows start at byte 104 and the mask at 104 + 16 * 32 = 616.
  const std::size_t mask =
      colours + RowBytes(ico.width, 4) * std::size_t(ico.height);
  // The leftmost pixel is the top bit of a mask byte: x = 10 tests 0x20 in byte 1.
  if (ico.image[mask + row * RowBytes(ico.width, 1) + std::size_t(x) / 8] &
      (0x80 >> (x % 8))) {
    return std::nullopt;
  }
  const std::uint8_t pair =
      ico.image[colours + row * RowBytes(ico.width, 4) + std::size_t(x) / 2];
  const unsigned index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
  return U32(ico.image, kHeaderBytes + 4 * index) &
         0xFFFFFF;  // RGBQUAD as 0xRRGGBB
}

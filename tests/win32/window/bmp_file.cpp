// SPDX-License-Identifier: MIT
#include "bmp_file.h"

#include <fstream>

namespace window_probe {

// Writes the file header, the info header and the rows in that order; the rows need no conversion,
// as Picture holds them in file layout.
bool WriteBmp(const Picture& picture, const std::string& path) {
  const BITMAPINFOHEADER info = picture.Header();
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + picture.rows.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(reinterpret_cast<const char*>(picture.rows.data()),
            static_cast<std::streamsize>(picture.rows.size()));
  // Closing flushes the buffer, so a write that fails only now still shows in the result.
  out.close();
  return !out.fail();
}

}  // namespace window_probe

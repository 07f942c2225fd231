// SPDX-License-Identifier: MIT
#include "image_output.h"

#include "durable_file.h"

namespace cli {

std::string WriteImageOut(const std::string& output, const EepromImage& image,
                          std::ostream& out) {
  if (output != kStandardOutput) return WriteFileDurably(output, image);
  // Whether standard output took them is the program's check at its end,
  // as for every other line it shows.
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  return {};
}

}  // namespace cli

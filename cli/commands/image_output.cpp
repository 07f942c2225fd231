// SPDX-License-Identifier: MIT
#include "image_output.h"

#include "durable_file.h"

namespace cli {

std::string WriteImageOut(const std::string& output, const EepromImage& image,
                          std::ostream& out) {
  if (output != kStandardOutput) return WriteFileDurably(output, image);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  out.flush();
  return out ? std::string() : "cannot write the image to standard output";
}

}  // namespace cli

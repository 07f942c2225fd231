// SPDX-License-Identifier: MIT
#include "lumovar_image_bytes.h"

#include <algorithm>
#include <iterator>

#include "ft_e2_data.h"
#include "lumovar_image.h"

namespace cli {

// Lays out the image in a local TFtE2Data and copies out as many bytes as `image` holds; when the
// layout fails it returns before the copy, so `image` stays untouched.
std::string LumovarImageBytes(const std::string& serial_number,
                              EepromImage& image) {
  TFtE2Data data("");
  if (!lumovar::LayOutImage(data, serial_number.c_str())) {
    return "serial number '" + serial_number + "' (" +
           std::to_string(serial_number.size()) +
           " characters) is too long for the converter's image";
  }
  std::copy_n(std::begin(data.Image), image.size(), image.begin());
  return {};
}

}  // namespace cli

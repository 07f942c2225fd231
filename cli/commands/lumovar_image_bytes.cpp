// SPDX-License-Identifier: MIT
#include "lumovar_image_bytes.h"

#include <algorithm>
#include <iterator>

#include "ft_e2_data.h"
#include "lumovar_image.h"

namespace cli {

bool LumovarImageBytes(const char* serial_number, EepromImage& image) {
  TFtE2Data data("");
  if (!lumovar::LayOutImage(data, serial_number)) return false;
  std::copy_n(std::begin(data.Image), image.size(), image.begin());
  return true;
}

}  // namespace cli

// SPDX-License-Identifier: MIT
// The LUMOVAR710 image that `program`, `image`, `verify` and the production
// line write or compare with, as the converter's bytes.
#pragma once

#include "ee_data.h"

namespace cli {

// The bytes lumovar::LayOutImage lays out with `serial_number`; false when
// the serial number does not fit.
bool LumovarImageBytes(const char* serial_number, EepromImage& image);

}  // namespace cli

// SPDX-License-Identifier: MIT
// The LUMOVAR710 image that `program`, `image`, `verify` and the production
// line write or compare with, as the converter's bytes.
#pragma once

#include <string>

#include "ee_data.h"

namespace cli {

// The bytes lumovar::LayOutImage lays out with `serial_number`, in `image`:
// empty then, else the one line every command refuses a serial number with
// that does not fit beside the rest of the identity (bad input, before
// anything is sent).
std::string LumovarImageBytes(const std::string& serial_number,
                              EepromImage& image);

}  // namespace cli

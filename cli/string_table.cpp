// SPDX-License-Identifier: MIT
#include "string_table.h"

#include "ee_data.h"
#include "ft_e2_data.h"

namespace cli {

// Splits an image's string table into (position, length) entries, with n from 0 to 2, and sorts an
// entry by where its bytes would fall.
StringPlace StringPlaceOf(const std::uint8_t* image, int n) {
  return {image[kStringTableOffset + 2 * n] & ~kStringPositionFlag,
          image[kStringTableOffset + 2 * n + 1]};
}

StringFit FitOf(StringPlace place) {
  if (place.length == 0) return StringFit::Inside;
  if (place.position < kStringAreaStart) return StringFit::OverConfiguration;
  const int end = place.position + place.length;
  // Tested before the checksum, since an end past 128 is past 126 too. A string at 120 of length 6
  // ends at 126 and still fits.
  if (end > kEepromSize) return StringFit::PastEndOfImage;
  if (end > kChecksumOffset) return StringFit::OverChecksum;
  return StringFit::Inside;
}

const char* StringName(int n) {
  static const char* const kNames[kStringCount] = {"manufacturer", "product",
                                                   "serial number"};
  return kNames[n];
}

}  // namespace cli

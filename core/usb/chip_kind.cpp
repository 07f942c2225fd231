// SPDX-License-Identifier: MIT
#include "chip_kind.h"

const char* ChipKindName(DeviceRelease release) {
  if (!release) return "unknown";
  switch (*release) {
    case 0x0200:
      return "FT232AM";
    case 0x0400:
      return "FT232BM";
    case kFt232rRelease:
      return "FT232R/FT245R";
    default:
      return "unknown";
  }
}

bool KeepsChipId(DeviceRelease release) { return release == kFt232rRelease; }

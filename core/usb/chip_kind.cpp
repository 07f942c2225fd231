// SPDX-License-Identifier: MIT
#include "chip_kind.h"

#include "device_rule.h"

namespace {

// Tells a chip's kind from its device path and release number; a path that yields no IDs counts as
// outside the FT232 family.
bool NamesFt232(std::string_view path) {
  const auto identity = ParseUsbIdentity(path);
  return identity && IsFt232Family(*identity);
}

}  // namespace

const char* ChipKindName(std::string_view path, DeviceRelease release) {
  if (!NamesFt232(path)) return "not an FT232";
  // A missing release must be ruled out before the switch dereferences it.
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

bool KeepsChipId(std::string_view path, DeviceRelease release) {
  return NamesFt232(path) && release == kFt232rRelease;
}

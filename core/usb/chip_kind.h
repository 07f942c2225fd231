// SPDX-License-Identifier: MIT
// The kind of a converter's chip, as its device's release number tells it:
// told only for a device of the FT232 family (IsFt232Family), since the
// chip vendor's other families use the same release numbers for other chips.
#pragma once

#include <cstdint>
#include <string_view>

#include "device_release.h"

constexpr std::uint16_t kFt232rRelease = 0x0600;

// For a device whose path names the FT232 family: "FT232AM" (release
// 0x0200), "FT232BM" (0x0400), "FT232R/FT245R" (0x0600), or "unknown" for
// any other release and for none. For any other device "not an FT232".
const char* ChipKindName(std::string_view path, DeviceRelease release);

// Whether the chip keeps a factory chip ID past its 64 words (an FT232R's,
// at words 0x43 and 0x44), which a read of those words can show.
bool KeepsChipId(std::string_view path, DeviceRelease release);

// SPDX-License-Identifier: MIT
// The kind of a converter's chip, as its device's release number tells it.
#pragma once

#include "device_release.h"

// Whether a device path names the chip vendor's ID (vid_0403): a converter
// whose chip kind is worth telling.
bool NamesChipVendor(const char* path);

// "FT232AM" (release 0x0200), "FT232BM" (0x0400), "FT232R/FT245R" (0x0600),
// or "unknown" for any other release and for none.
const char* ChipKindName(DeviceRelease release);

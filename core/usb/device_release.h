// SPDX-License-Identifier: MIT
// A USB device's release number (bcdDevice), as the platform tells it: in
// the first of the device's hardware IDs, "USB\VID_0403&PID_6001&REV_0600".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "win32_api.h"

// Nothing when the platform does not tell it.
using DeviceRelease = std::optional<std::uint16_t>;

// The release in `size` bytes of hardware IDs (a REG_MULTI_SZ): the four hex
// digits after "&REV_" in the first ID, ended by the ID's end or by '&'.
DeviceRelease ReleaseInHardwareIds(const char* ids, std::size_t size);

// The release of the device behind the present interface of `guid` at
// `index`, provided that interface still has `path`: a device plugged in or
// out since `path` was read must not lend it another device's release.
DeviceRelease ReadInterfaceRelease(const GUID* guid, std::int32_t index,
                                   const char* path);

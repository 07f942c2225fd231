// SPDX-License-Identifier: MIT
// The hardware IDs the platform gives a USB device, made from what the USB
// host tells of it: its path and its release.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace winapi_standin {

// The REG_MULTI_SZ of SPDRP_HARDWAREID, terminators included:
// "USB\VID_0403&PID_6001&REV_0600", NUL, "USB\VID_0403&PID_6001", NUL, NUL.
// Nothing when the path does not carry the IDs as vid_XXXX&pid_XXXX.
std::optional<std::string> HardwareIds(const std::string& path,
                                       std::uint16_t release);

}  // namespace winapi_standin

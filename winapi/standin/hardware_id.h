// SPDX-License-Identifier: MIT
// The hardware IDs the platform gives a USB device, made from what the USB
// host tells of it: its IDs and its release, as numbers; no path is read.
#pragma once

#include <cstdint>
#include <string>

#include "usb_host.h"

namespace winapi_standin {

// The REG_MULTI_SZ of SPDRP_HARDWAREID, terminators included:
// "USB\VID_0403&PID_6001&REV_0600", NUL, "USB\VID_0403&PID_6001", NUL, NUL.
std::string HardwareIds(usbhost::DeviceIds ids, std::uint16_t release);

}  // namespace winapi_standin

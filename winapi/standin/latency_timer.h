// SPDX-License-Identifier: MIT
// The chip's latency timer requests, which the driver sends around word
// writes (write_unlock.h). With the request log on, each is a driver line
// that says which step sent it (driver_log.h).
#pragma once

#include <cstdint>

#include "usb_host.h"

namespace winapi_standin {

// Reads the latency timer into `latency`: an IN vendor request that answers
// one byte. Anything but Ok with that byte comes back as the status (Ok
// with a short answer as IoError); `latency` is then left alone.
usbhost::Status GetLatencyTimer(usbhost::UsbConnection& device,
                                const char* step, std::uint8_t& latency);

// Sets the latency timer: an OUT vendor request with no data stage, the
// latency riding in wValue's low byte.
usbhost::Status SetLatencyTimer(usbhost::UsbConnection& device,
                                const char* step, std::uint8_t latency);

}  // namespace winapi_standin

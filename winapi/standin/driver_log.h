// SPDX-License-Identifier: MIT
// The driver's line in the request log (request_log.h): one DeviceIoControl
// request, the vendor request it became and the error code it returned.
//   driver: IOCTL_FT_READ_EE (0x222080) in [05 00 00 00] out 2 bytes ->
//     bmRequestType=0xc0 bRequest=0x90 wValue=0x0000 wIndex=0x0005
//     wLength=2 -> ERROR_SUCCESS (0), out [34 12], 0.061 ms
// (one line); "no request" stands for the setup packet when none was sent.
// The setup packet is the request's own one, the last that it sent: a
// write may send the latency timer requests of the write unlock first,
// each with a line of its own that names its step:
//   driver: write unlock: read the latency timer -> bmRequestType=0xc0
//     bRequest=0x0a wValue=0x0000 wIndex=0x0000 wLength=1 -> Ok, 1 bytes
//     [10], 0.020 ms
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "usb_host.h"
#include "win32_api.h"

namespace winapi_standin {

// How the driver carries out a request on the device it is given; the
// codes, buffers and byte count are the request's, for its line.
using DeviceControl = std::function<DWORD(usbhost::UsbConnection& device)>;

// Carries out the request through `control` and logs its line.
DWORD LoggedDeviceControl(const DeviceControl& control,
                          usbhost::UsbConnection& device, DWORD code,
                          const void* in, DWORD in_size, const void* out,
                          DWORD out_size, const DWORD* bytes_returned);

// Logs a transfer that the driver sends of its own accord, by its step.
void LogDriverTransfer(std::string_view step, const usbhost::SetupPacket& setup,
                       const std::uint8_t* data,
                       const usbhost::TransferResult& result,
                       std::chrono::steady_clock::time_point start);

}  // namespace winapi_standin

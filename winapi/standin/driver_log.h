// SPDX-License-Identifier: MIT
// The driver's line in the request log (request_log.h): one DeviceIoControl
// request, the vendor request it became and the error code it returned.
//   driver: IOCTL_FT_READ_EE (0x222080) in [05 00 00 00] out 2 bytes ->
//     bmRequestType=0xc0 bRequest=0x90 wValue=0x0000 wIndex=0x0005
//     wLength=2 -> ERROR_SUCCESS (0), out [34 12], 0.061 ms
// (one line); "no request" stands for the setup packet when none was sent.
#pragma once

#include "usb_host.h"
#include "win32_api.h"

namespace winapi_standin {

// How the driver carries out a request (FtVcpDeviceControl's signature).
using DeviceControl = DWORD (*)(usbhost::UsbConnection& device, DWORD code,
                                const void* in, DWORD in_size, void* out,
                                DWORD out_size, DWORD* bytes_returned);

// Carries out the request through `control` and logs its line.
DWORD LoggedDeviceControl(DeviceControl control, usbhost::UsbConnection& device,
                          DWORD code, const void* in, DWORD in_size, void* out,
                          DWORD out_size, DWORD* bytes_returned);

}  // namespace winapi_standin

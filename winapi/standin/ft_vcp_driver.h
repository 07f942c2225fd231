// SPDX-License-Identifier: MIT
// The FTDI VCP driver's part in DeviceIoControl: its three private EEPROM
// requests become the chip's own vendor control requests. With the request
// log on (request_log.h), each request is a line (driver_log.h).
#pragma once

#include "usb_host.h"
#include "win32_api.h"

namespace winapi_standin {

// Carries out one request on an open device. Checks every buffer before it
// touches one and writes nothing past the sizes it was given. Returns
// ERROR_SUCCESS or the error code for GetLastError; *bytes_returned (which
// must not be null) receives the bytes stored in `out`.
DWORD FtVcpDeviceControl(usbhost::UsbConnection& device, DWORD code,
                         const void* in, DWORD in_size, void* out,
                         DWORD out_size, DWORD* bytes_returned);

}  // namespace winapi_standin

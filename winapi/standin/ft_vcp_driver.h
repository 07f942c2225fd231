// SPDX-License-Identifier: MIT
// The FTDI VCP driver's part in DeviceIoControl and CloseHandle: its three
// private EEPROM requests become the chip's own vendor control requests,
// and the first write on an open device unlocks the chip's writes, which
// closing undoes (write_unlock.h). With the request log on
// (request_log.h), each request is a line (driver_log.h).
#pragma once

#include <memory>
#include <utility>

#include "usb_host.h"
#include "win32_api.h"
#include "write_unlock.h"

namespace winapi_standin {

// An open device as the driver keeps it.
struct VcpDevice {
  explicit VcpDevice(std::unique_ptr<usbhost::UsbConnection> opened)
      : connection(std::move(opened)) {}

  std::unique_ptr<usbhost::UsbConnection> connection;
  WriteUnlock unlock;
};

// Carries out one request on an open device. Checks every buffer before it
// touches one and writes nothing past the sizes it was given. Returns
// ERROR_SUCCESS or the error code for GetLastError; *bytes_returned (which
// must not be null) receives the bytes stored in `out`.
DWORD FtVcpDeviceControl(VcpDevice& device, DWORD code, const void* in,
                         DWORD in_size, void* out, DWORD out_size,
                         DWORD* bytes_returned);

// What the driver does as the device is closed: whatever the requests on
// it changed beyond the EEPROM is put back.
void FtVcpClose(VcpDevice& device);

}  // namespace winapi_standin

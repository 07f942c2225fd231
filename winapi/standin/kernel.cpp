// SPDX-License-Identifier: MIT
// CreateFileA, DeviceIoControl and CloseHandle over the installed USB host.
#include <memory>
#include <string>

#include "ft_vcp_driver.h"
#include "handle_table.h"
#include "host_errors.h"
#include "win32_api.h"

namespace {

using DeviceHandles = winapi_standin::HandleTable<winapi_standin::VcpDevice>;

// Built on first use and kept for the life of the process. Handles start at 4 and go up by 4,
// below the range where the device information sets start.
DeviceHandles& OpenDevices() {
  static DeviceHandles table(0x4);
  return table;
}

// Returns the BOOL for failure. Callers that return a handle drop it and return
// INVALID_HANDLE_VALUE themselves.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

bool IsSupportedOpen(LPCSTR file_name, DWORD desired_access, DWORD share_mode,
                     LPSECURITY_ATTRIBUTES security, DWORD disposition,
                     DWORD flags, HANDLE template_file) {
  const DWORD read_write = GENERIC_READ | GENERIC_WRITE;
  // At least one access bit must be set and none beyond the two: GENERIC_READ | 1 leaves 1 after
  // the mask and is refused.
  return file_name && desired_access != 0 &&
         (desired_access & ~read_write) == 0 && share_mode == 0 && !security &&
         disposition == OPEN_EXISTING && flags == 0 && !template_file;
}

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                   HANDLE hTemplateFile) {
  if (!IsSupportedOpen(lpFileName, dwDesiredAccess, dwShareMode,
                       lpSecurityAttributes, dwCreationDisposition,
                       dwFlagsAndAttributes, hTemplateFile)) {
    Fail(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  usbhost::OpenResult opened =
      usbhost::InstalledHost().Open(std::string(lpFileName));
  // An Ok without a connection counts as a failure too. ToWin32Error would turn that Ok into
  // ERROR_SUCCESS, so ERROR_IO_DEVICE is chosen here instead.
  if (opened.status != usbhost::Status::Ok || !opened.connection) {
    Fail(opened.status == usbhost::Status::Ok
             ? ERROR_IO_DEVICE
             : winapi_standin::ToWin32Error(opened.status));
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return OpenDevices().Add(std::make_shared<winapi_standin::VcpDevice>(
      std::move(opened.connection)));
}

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer,
                     DWORD nInBufferSize, LPVOID lpOutBuffer,
                     DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                     LPOVERLAPPED lpOverlapped) {
  // This shared pointer keeps the device object alive until the request returns, even if another
  // thread removes the handle meanwhile.
  const auto device = OpenDevices().Find(hDevice);
  if (!device) return Fail(ERROR_INVALID_HANDLE);
  // FtVcpDeviceControl needs a byte-count location that is not null, so this check has to come
  // before the call.
  if (!lpBytesReturned || lpOverlapped) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD error = winapi_standin::FtVcpDeviceControl(
      *device, dwIoControlCode, lpInBuffer, nInBufferSize, lpOutBuffer,
      nOutBufferSize, lpBytesReturned);
  if (error != ERROR_SUCCESS) return Fail(error);
  SetLastError(ERROR_SUCCESS);
  return 1;
}

BOOL CloseHandle(HANDLE hObject) {
  const auto device = OpenDevices().Find(hObject);
  // The driver's close comes first, while the device is still this
  // caller's; closing succeeds whatever it met.
  if (device) winapi_standin::FtVcpClose(*device);
  // Remove decides the result, so closing a handle a second time fails. The table's reference goes
  // here; the object itself lives until `device` above and any running request let go of it.
  if (!OpenDevices().Remove(hObject)) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  SetLastError(ERROR_SUCCESS);
  return 1;
}

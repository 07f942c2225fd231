// SPDX-License-Identifier: MIT
#include "ft_usb_dev.h"

#include <cstring>

TFtUsbDev::TFtUsbDev() : Path{}, Handle(INVALID_HANDLE_VALUE) {}

TFtUsbDev::~TFtUsbDev() {
  if (Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle);
}

void TFtUsbDev::SetPath(const char* path) {
  Path[0] = '\0';
  if (!path) return;
  std::size_t length = 0;
  while (length < kDevicePathSize && path[length] != '\0') ++length;
  if (length == kDevicePathSize) return;  // no room for the terminator
  std::memcpy(Path, path, length + 1);
}

bool TFtUsbDev::Open() {
  Handle = CreateFileA(Path, GENERIC_READ | GENERIC_WRITE,
                       0,              // no sharing: the device is ours alone
                       nullptr,        // no security attributes
                       OPEN_EXISTING,  // a device, never created
                       0,              // synchronous access
                       nullptr);       // no template
  return Handle != INVALID_HANDLE_VALUE;
}

bool TFtUsbDev::IoControl(DWORD code, LPVOID in, DWORD in_size, LPVOID out,
                          DWORD out_size, LPDWORD bytes_returned,
                          LPOVERLAPPED overlapped) {
  return DeviceIoControl(Handle, code, in, in_size, out, out_size,
                         bytes_returned, overlapped) != 0;
}

// SPDX-License-Identifier: MIT
// The connection to one USB device: its path and the handle that opening the
// path gives. Opened for reading and writing without sharing; the handle is
// closed when the object goes away, and only then.
#pragma once

#include "win32_api.h"

// Room for a device path: at most 255 characters and the terminator.
constexpr int kDevicePathSize = 256;

class TFtUsbDev {
 public:
  TFtUsbDev();
  ~TFtUsbDev();
  TFtUsbDev(const TFtUsbDev&) = delete;
  TFtUsbDev& operator=(const TFtUsbDev&) = delete;

  // Stores the path to open. A path of more than 255 characters is refused
  // and leaves the path empty, so that Open fails: a shortened path could
  // name another device.
  void SetPath(const char* path);

  // Opens Path for exclusive read and write access; false when it cannot.
  bool Open();

  // Hands one device-control request to the driver unchanged and returns the
  // driver's answer.
  bool IoControl(DWORD code, LPVOID in, DWORD in_size, LPVOID out,
                 DWORD out_size, LPDWORD bytes_returned,
                 LPOVERLAPPED overlapped);

  char Path[kDevicePathSize];
  HANDLE Handle;
};

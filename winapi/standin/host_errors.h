// SPDX-License-Identifier: MIT
// Translation of USB host outcomes into the platform's error codes: the one
// place where they meet.
#pragma once

#include "usb_host.h"
#include "win32_api.h"

namespace winapi_standin {

inline DWORD ToWin32Error(usbhost::Status status) {
  switch (status) {
    case usbhost::Status::Ok:
      return ERROR_SUCCESS;
    case usbhost::Status::NotFound:
      return ERROR_FILE_NOT_FOUND;
    case usbhost::Status::Busy:
      return ERROR_SHARING_VIOLATION;
    case usbhost::Status::AccessDenied:
      return ERROR_ACCESS_DENIED;
    case usbhost::Status::Disconnected:
      return ERROR_DEVICE_NOT_CONNECTED;
    case usbhost::Status::Timeout:
      return ERROR_SEM_TIMEOUT;
    case usbhost::Status::Stall:
      return ERROR_GEN_FAILURE;
    case usbhost::Status::IoError:
      break;
  }
  return ERROR_IO_DEVICE;
}

}  // namespace winapi_standin

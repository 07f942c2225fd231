// SPDX-License-Identifier: MIT
#include "host_status.h"

#include <libusb.h>

#include <cerrno>

namespace libusb_host {

using usbhost::Status;

Status FromLibusbError(int error) {
  switch (error) {
    case LIBUSB_ERROR_PIPE:
      return Status::Stall;
    case LIBUSB_ERROR_NO_DEVICE:
      return Status::Disconnected;
    case LIBUSB_ERROR_TIMEOUT:
      return Status::Timeout;
    case LIBUSB_ERROR_ACCESS:
      return Status::AccessDenied;
    default:
      return Status::IoError;
  }
}

Status FromOpenErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return Status::AccessDenied;
    case ENOENT:  // unplugged since it was listed: the node is gone
    case ENODEV:  // the node is still there, the device is not
      return Status::NotFound;
    default:
      return Status::IoError;
  }
}

Status FromLockErrno(int error) {
  // Another process (or another connection of this one) holds the lock.
  return error == EWOULDBLOCK ? Status::Busy : Status::IoError;
}

}  // namespace libusb_host

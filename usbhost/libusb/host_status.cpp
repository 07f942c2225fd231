// SPDX-License-Identifier: MIT
#include "host_status.h"

#include <libusb.h>

#include <cerrno>
#include <cstring>

#include "request_log.h"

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

std::string LibusbErrorText(int error, int error_number) {
  std::string text = std::string(libusb_error_name(error)) + " (" +
                     std::to_string(error) + ") " +
                     usbhost::StatusName(FromLibusbError(error));
  // libusb reaps finished URBs until the kernel says EAGAIN, so that value
  // is left behind by every transfer that was reaped and says nothing of
  // this one; any other is the kernel's answer to a call for it.
  if (error_number != 0 && error_number != EAGAIN) {
    const char* name = strerrorname_np(error_number);
    text +=
        ", errno " + std::to_string(error_number) + " " + (name ? name : "?");
  }
  return text;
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

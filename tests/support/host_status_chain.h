// SPDX-License-Identifier: MIT
// How a failure of the real USB host reaches the core, stated once: what
// libusb or the kernel said, the host's usbhost::Status for it, and the
// GetLastError() value the stand-in gives for that status. The host's test
// checks the first link, the stand-in's kernel test the second.
#pragma once

#include <libusb.h>

#include <cerrno>

#include "usb_host.h"
#include "win32_api.h"

namespace host_status_chain {

// Which call said it, so the host's test knows which translation to ask.
enum class Source {
  Libusb,  // a libusb error code
  Open,    // errno of opening the device node
  Lock,    // errno of flock on it
};

struct Link {
  Source source;
  int code;
  const char* name;
  usbhost::Status status;
  DWORD error;
};

using usbhost::Status;

// Every error libusb 1.0 defines, so that a new mapping cannot miss one,
// and the errno values of opening and locking a node that are told apart.
inline constexpr Link kChain[] = {
    {Source::Libusb, LIBUSB_ERROR_PIPE, "LIBUSB_ERROR_PIPE", Status::Stall,
     ERROR_GEN_FAILURE},
    {Source::Libusb, LIBUSB_ERROR_NO_DEVICE, "LIBUSB_ERROR_NO_DEVICE",
     Status::Disconnected, ERROR_DEVICE_NOT_CONNECTED},
    {Source::Libusb, LIBUSB_ERROR_TIMEOUT, "LIBUSB_ERROR_TIMEOUT",
     Status::Timeout, ERROR_SEM_TIMEOUT},
    {Source::Libusb, LIBUSB_ERROR_ACCESS, "LIBUSB_ERROR_ACCESS",
     Status::AccessDenied, ERROR_ACCESS_DENIED},
    {Source::Libusb, LIBUSB_ERROR_IO, "LIBUSB_ERROR_IO", Status::IoError,
     ERROR_IO_DEVICE},
    {Source::Libusb, LIBUSB_ERROR_INVALID_PARAM, "LIBUSB_ERROR_INVALID_PARAM",
     Status::IoError, ERROR_IO_DEVICE},
    {Source::Libusb, LIBUSB_ERROR_NOT_FOUND, "LIBUSB_ERROR_NOT_FOUND",
     Status::IoError, ERROR_IO_DEVICE},
    {Source::Libusb, LIBUSB_ERROR_BUSY, "LIBUSB_ERROR_BUSY", Status::IoError,
     ERROR_IO_DEVICE},
    {Source::Libusb, LIBUSB_ERROR_OVERFLOW, "LIBUSB_ERROR_OVERFLOW",
     Status::IoError, ERROR_IO_DEVICE},
    {Source::Libusb, LIBUSB_ERROR_INTERRUPTED, "LIBUSB_ERROR_INTERRUPTED",
     Status::IoError, ERROR_IO_DEVICE},
    {Source::Libusb, LIBUSB_ERROR_NO_MEM, "LIBUSB_ERROR_NO_MEM",
     Status::IoError, ERROR_IO_DEVICE},
    {Source::Libusb, LIBUSB_ERROR_NOT_SUPPORTED, "LIBUSB_ERROR_NOT_SUPPORTED",
     Status::IoError, ERROR_IO_DEVICE},
    {Source::Libusb, LIBUSB_ERROR_OTHER, "LIBUSB_ERROR_OTHER", Status::IoError,
     ERROR_IO_DEVICE},
    {Source::Libusb, -1000, "unknown libusb error", Status::IoError,
     ERROR_IO_DEVICE},
    {Source::Open, EACCES, "open EACCES", Status::AccessDenied,
     ERROR_ACCESS_DENIED},
    {Source::Open, EPERM, "open EPERM", Status::AccessDenied,
     ERROR_ACCESS_DENIED},
    {Source::Open, ENOENT, "open ENOENT", Status::NotFound,
     ERROR_FILE_NOT_FOUND},
    {Source::Open, ENODEV, "open ENODEV", Status::NotFound,
     ERROR_FILE_NOT_FOUND},
    {Source::Open, EBUSY, "open EBUSY", Status::IoError, ERROR_IO_DEVICE},
    {Source::Open, EIO, "open EIO", Status::IoError, ERROR_IO_DEVICE},
    {Source::Open, EMFILE, "open EMFILE", Status::IoError, ERROR_IO_DEVICE},
    {Source::Open, EROFS, "open EROFS", Status::IoError, ERROR_IO_DEVICE},
    {Source::Lock, EWOULDBLOCK, "flock EWOULDBLOCK", Status::Busy,
     ERROR_SHARING_VIOLATION},
    {Source::Lock, EAGAIN, "flock EAGAIN", Status::Busy,  // = EWOULDBLOCK here
     ERROR_SHARING_VIOLATION},
    {Source::Lock, EINTR, "flock EINTR", Status::IoError, ERROR_IO_DEVICE},
    {Source::Lock, ENOLCK, "flock ENOLCK", Status::IoError, ERROR_IO_DEVICE},
    {Source::Lock, EBADF, "flock EBADF", Status::IoError, ERROR_IO_DEVICE},
};

}  // namespace host_status_chain

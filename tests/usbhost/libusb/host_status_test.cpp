// SPDX-License-Identifier: MIT
// libusb's error codes and the errno values of opening and locking a device
// node, as the USB host's outcomes.
#include "host_status.h"

#include <gtest/gtest.h>
#include <libusb.h>

#include <cerrno>

#include "host_errors.h"

namespace {

using libusb_host::FromLibusbError;
using libusb_host::FromLockErrno;
using libusb_host::FromOpenErrno;
using usbhost::Status;

struct Mapping {
  int code;
  const char* name;
  Status status;
};

// Every error libusb 1.0 defines, so that a new mapping cannot miss one.
TEST(HostStatusTest, LibusbErrors) {
  const Mapping cases[] = {
      {LIBUSB_ERROR_PIPE, "PIPE", Status::Stall},
      {LIBUSB_ERROR_NO_DEVICE, "NO_DEVICE", Status::Disconnected},
      {LIBUSB_ERROR_TIMEOUT, "TIMEOUT", Status::Timeout},
      {LIBUSB_ERROR_ACCESS, "ACCESS", Status::AccessDenied},
      {LIBUSB_ERROR_IO, "IO", Status::IoError},
      {LIBUSB_ERROR_INVALID_PARAM, "INVALID_PARAM", Status::IoError},
      {LIBUSB_ERROR_NOT_FOUND, "NOT_FOUND", Status::IoError},
      {LIBUSB_ERROR_BUSY, "BUSY", Status::IoError},
      {LIBUSB_ERROR_OVERFLOW, "OVERFLOW", Status::IoError},
      {LIBUSB_ERROR_INTERRUPTED, "INTERRUPTED", Status::IoError},
      {LIBUSB_ERROR_NO_MEM, "NO_MEM", Status::IoError},
      {LIBUSB_ERROR_NOT_SUPPORTED, "NOT_SUPPORTED", Status::IoError},
      {LIBUSB_ERROR_OTHER, "OTHER", Status::IoError},
      {-1000, "unknown", Status::IoError},
  };
  for (const Mapping& c : cases) {
    EXPECT_EQ(FromLibusbError(c.code), c.status) << "LIBUSB_ERROR_" << c.name;
  }
}

TEST(HostStatusTest, OpenErrors) {
  const Mapping cases[] = {
      {EACCES, "EACCES", Status::AccessDenied},
      {EPERM, "EPERM", Status::AccessDenied},
      {ENOENT, "ENOENT", Status::NotFound},
      {ENODEV, "ENODEV", Status::NotFound},
      {EBUSY, "EBUSY", Status::IoError},
      {EIO, "EIO", Status::IoError},
      {EMFILE, "EMFILE", Status::IoError},
      {EROFS, "EROFS", Status::IoError},
  };
  for (const Mapping& c : cases) {
    EXPECT_EQ(FromOpenErrno(c.code), c.status) << c.name;
  }
}

TEST(HostStatusTest, LockErrors) {
  const Mapping cases[] = {
      {EWOULDBLOCK, "EWOULDBLOCK", Status::Busy},
      {EAGAIN, "EAGAIN", Status::Busy},  // the same value on Linux
      {EINTR, "EINTR", Status::IoError},
      {ENOLCK, "ENOLCK", Status::IoError},
      {EBADF, "EBADF", Status::IoError},
  };
  for (const Mapping& c : cases) {
    EXPECT_EQ(FromLockErrno(c.code), c.status) << c.name;
  }
}

// What the core finally sees through GetLastError() for the failures of a
// real device that it tells apart.
TEST(HostStatusTest, ReachTheCoreAsThePlatformsErrors) {
  struct Chain {
    const char* name;
    usbhost::Status status;
    DWORD error;
  };
  const Chain cases[] = {
      {"open EACCES", FromOpenErrno(EACCES), ERROR_ACCESS_DENIED},
      {"open ENOENT", FromOpenErrno(ENOENT), ERROR_FILE_NOT_FOUND},
      {"flock EWOULDBLOCK", FromLockErrno(EWOULDBLOCK),
       ERROR_SHARING_VIOLATION},
      {"LIBUSB_ERROR_PIPE", FromLibusbError(LIBUSB_ERROR_PIPE),
       ERROR_GEN_FAILURE},
      {"LIBUSB_ERROR_NO_DEVICE", FromLibusbError(LIBUSB_ERROR_NO_DEVICE),
       ERROR_DEVICE_NOT_CONNECTED},
      {"LIBUSB_ERROR_TIMEOUT", FromLibusbError(LIBUSB_ERROR_TIMEOUT),
       ERROR_SEM_TIMEOUT},
      {"LIBUSB_ERROR_IO", FromLibusbError(LIBUSB_ERROR_IO), ERROR_GEN_FAILURE},
  };
  for (const Chain& c : cases) {
    EXPECT_EQ(winapi_standin::ToWin32Error(c.status), c.error) << c.name;
  }
}

}  // namespace

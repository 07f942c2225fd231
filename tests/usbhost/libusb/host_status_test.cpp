// SPDX-License-Identifier: MIT
// libusb's error codes and the errno values of opening and locking a device
// node, as the USB host's outcomes: the first link of the chain in
// support/host_status_chain.h (the stand-in's kernel test checks the next).
#include "host_status.h"

#include <gtest/gtest.h>
#include <libusb.h>

#include <cerrno>

#include "support/host_status_chain.h"

namespace {

using host_status_chain::kChain;
using host_status_chain::Link;
using host_status_chain::Source;

usbhost::Status Translated(const Link& link) {
  switch (link.source) {
    case Source::Libusb:
      return libusb_host::FromLibusbError(link.code);
    case Source::Open:
      return libusb_host::FromOpenErrno(link.code);
    case Source::Lock:
      return libusb_host::FromLockErrno(link.code);
  }
  ADD_FAILURE() << "no such source";
  return usbhost::Status::Ok;
}

TEST(HostStatusTest, EachSourceCodeBecomesItsStatus) {
  for (const Link& link : kChain) {
    EXPECT_EQ(Translated(link), link.status) << link.name;
  }
}

struct LoggedErrorCase {
  int error;
  int error_number;  // errno as libusb left it
  const char* text;
};

// EAGAIN is what libusb's reaping of finished URBs always ends on, so it is
// left out; any other errno is shown with its name.
TEST(HostStatusTest, FailedTransferReadsInTheLogByNameStatusAndErrno) {
  const LoggedErrorCase cases[] = {
      {LIBUSB_ERROR_PIPE, 0, "LIBUSB_ERROR_PIPE (-9) Stall"},
      {LIBUSB_ERROR_TIMEOUT, EAGAIN, "LIBUSB_ERROR_TIMEOUT (-7) Timeout"},
      {LIBUSB_ERROR_NO_DEVICE, ENODEV,
       "LIBUSB_ERROR_NO_DEVICE (-4) Disconnected, errno 19 ENODEV"},
      {LIBUSB_ERROR_IO, EPROTO,
       "LIBUSB_ERROR_IO (-1) IoError, errno 71 EPROTO"},
  };
  for (const LoggedErrorCase& c : cases) {
    EXPECT_EQ(libusb_host::LibusbErrorText(c.error, c.error_number), c.text);
  }
}

}  // namespace

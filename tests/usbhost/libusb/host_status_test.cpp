// SPDX-License-Identifier: MIT
// libusb's error codes and the errno values of opening and locking a device
// node, as the USB host's outcomes: the first link of the chain in
// support/host_status_chain.h (the stand-in's kernel test checks the next).
#include "host_status.h"

#include <gtest/gtest.h>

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

}  // namespace

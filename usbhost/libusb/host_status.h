// SPDX-License-Identifier: MIT
// The one place where libusb's error codes and the errno values of opening
// and locking a device node become the USB host's outcomes.
#pragma once

#include "usb_host.h"

namespace libusb_host {

// A negative libusb result (enum libusb_error) of a transfer or of wrapping
// an opened node.
usbhost::Status FromLibusbError(int error);

// errno after open() of the device node failed.
usbhost::Status FromOpenErrno(int error);

// errno after a non-blocking exclusive flock() of the node failed.
usbhost::Status FromLockErrno(int error);

}  // namespace libusb_host

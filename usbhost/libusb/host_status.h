// SPDX-License-Identifier: MIT
// The one place where libusb's error codes and the errno values of opening
// and locking a device node become the USB host's outcomes, and where a
// failed transfer is put in words for the request log.
#pragma once

#include <string>

#include "usb_host.h"

namespace libusb_host {

// A negative libusb result (enum libusb_error) of a transfer or of wrapping
// an opened node.
usbhost::Status FromLibusbError(int error);

// How a failed transfer reads in the request log: libusb's error by name
// and number, the status it becomes, and `error_number` (errno as libusb
// left it) where that is the kernel's answer for this transfer:
// "LIBUSB_ERROR_NO_DEVICE (-4) Disconnected, errno 19 ENODEV".
std::string LibusbErrorText(int error, int error_number);

// errno after open() of the device node failed.
usbhost::Status FromOpenErrno(int error);

// errno after a non-blocking exclusive flock() of the node failed.
usbhost::Status FromLockErrno(int error);

}  // namespace libusb_host

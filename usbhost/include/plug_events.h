// SPDX-License-Identifier: MIT
// Waiting for devices to come or go, for a program that serves converters
// as they are plugged in and would otherwise list the bus over and over.
// Beside UsbHost, not part of it: the platform stand-in never waits, so its
// seam stays as narrow as it is.
#pragma once

#include <chrono>

#include "usb_host.h"

namespace usbhost {

class PlugEvents {
 public:
  virtual ~PlugEvents() = default;

  // Blocks until a device may have been plugged in or unplugged, or until
  // `timeout` has passed. True when woken by a change, which a device list
  // made after the return shows; a spurious true is allowed, so the caller
  // lists the devices again either way. False when the time ran out, and
  // always where the host cannot learn of changes (it then just waits).
  //
  // No change is lost between two waits: one that comes after the host's
  // first use (a list, an open or a wait) and before a wait begins makes
  // that wait return true at once. A caller that lists, serves what it
  // finds, then waits thus misses nothing plugged in meanwhile.
  virtual bool WaitForPlugChange(std::chrono::milliseconds timeout) = 0;
};

// A host that can also be waited on, as a real run's is.
class WatchableHost : public UsbHost, public PlugEvents {};

}  // namespace usbhost

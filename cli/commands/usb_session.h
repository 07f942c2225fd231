// SPDX-License-Identifier: MIT
// The USB devices that one start of the companion works on: this machine's,
// or with --simulate one virtual converter of the default identity, and with
// --verbose the request log on standard error where the build has one. The
// program opens its platform's (open_usb_session.h); tests make their own.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "ee_data.h"

namespace cli {

// The EEPROM words of a simulated converter; empty on real USB.
using EepromWords = std::array<std::uint16_t, kEepromWordCount>;
using EepromReader = std::function<EepromWords()>;

class UsbSession {
 public:
  virtual ~UsbSession() = default;

  // The simulated converter's EEPROM; empty on real USB.
  virtual EepromReader SimulatedEeprom() const = 0;

  // The line that tells how to get permission to open a converter, or null
  // where the platform has no such advice to give.
  virtual const char* PermissionHint() const = 0;

  // Blocks until a converter may have been plugged in or unplugged (true;
  // sometimes for nothing) or `timeout` has passed (false), so that watching
  // for converters need not list the devices over and over. A change made
  // since the previous wait returned, or since the session's first list, is
  // not lost: it makes the next wait return true at once. Where the platform
  // tells of no changes this just sleeps out the timeout and returns false,
  // and the caller lists the devices each time it returns.
  virtual bool WaitForPlugChange(std::chrono::milliseconds timeout) const = 0;
};

}  // namespace cli

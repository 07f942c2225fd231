// SPDX-License-Identifier: MIT
// The USB devices that one start of the companion works on: this machine's,
// or with --simulate one virtual converter of the default identity, and with
// --verbose the request log on standard error where the build has one. Each
// platform's build provides OpenUsbSession.
#pragma once

#include <memory>

#include "commands.h"

namespace cli {

class UsbSession {
 public:
  virtual ~UsbSession() = default;

  // The simulated converter's EEPROM; empty on real USB.
  virtual EepromReader SimulatedEeprom() const = 0;

  // The line that tells how to get permission to open a converter, or null
  // where the platform has no such advice to give.
  virtual const char* PermissionHint() const = 0;
};

// Null when this build cannot do what was asked (simulate).
std::unique_ptr<UsbSession> OpenUsbSession(const Command& command);

}  // namespace cli

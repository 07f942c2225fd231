// SPDX-License-Identifier: MIT
// On Windows the core calls the platform itself, so there is nothing to
// install, no virtual converter can stand behind its calls, and no request
// log: the vendor's driver translates the requests, out of our sight, so
// --verbose has nothing to show there.
#include <thread>

#include "open_usb_session.h"

namespace cli {
namespace {

class RealUsb : public UsbSession {
 public:
  EepromReader SimulatedEeprom() const override { return {}; }
  // A refused open there means another program holds the port; the outcome
  // line says all there is to say.
  const char* PermissionHint() const override { return nullptr; }
  // The core's platform calls walk the device interfaces and tell of no
  // plugging, so there is nothing to wait on: the caller walks them again
  // after each wait.
  bool WaitForPlugChange(std::chrono::milliseconds timeout) const override {
    std::this_thread::sleep_for(timeout);
    return false;
  }
};

}  // namespace

std::unique_ptr<UsbSession> OpenUsbSession(const Command& command) {
  if (command.simulate) return nullptr;
  return std::make_unique<RealUsb>();
}

}  // namespace cli

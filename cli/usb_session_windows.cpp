// SPDX-License-Identifier: MIT
// On Windows the core calls the platform itself, so there is nothing to
// install, and no virtual converter can stand behind its calls.
#include "usb_session.h"

namespace cli {
namespace {

class RealUsb : public UsbSession {
 public:
  EepromReader SimulatedEeprom() const override { return {}; }
  // A refused open there means another program holds the port; the outcome
  // line says all there is to say.
  const char* PermissionHint() const override { return nullptr; }
};

}  // namespace

std::unique_ptr<UsbSession> OpenUsbSession(bool simulate) {
  if (simulate) return nullptr;
  return std::make_unique<RealUsb>();
}

}  // namespace cli

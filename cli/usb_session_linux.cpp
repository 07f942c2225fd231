// SPDX-License-Identifier: MIT
// On Linux the core's platform is our stand-in, which reaches whichever USB
// host is installed: libusb for real converters, or a virtual bus.
#include "demo_converter.h"
#include "system_host.h"
#include "usb_host.h"
#include "usb_session.h"

namespace cli {
namespace {

class RealUsb : public UsbSession {
 public:
  EepromReader SimulatedEeprom() const override { return {}; }
  const char* PermissionHint() const override { return kPermissionHint; }

 private:
  // Declared before the installation.
  std::unique_ptr<usbhost::UsbHost> host_ = usbhost::MakeSystemHost();
  usbhost::ScopedHost installed_{*host_};
};

class SimulatedUsb : public UsbSession {
 public:
  EepromReader SimulatedEeprom() const override {
    return [chip = demo_->chip] { return chip->Contents(); };
  }
  const char* PermissionHint() const override { return nullptr; }

 private:
  std::unique_ptr<virtual_converter::DemoConverter> demo_ =
      virtual_converter::MakeDemoConverter();
  usbhost::ScopedHost installed_{demo_->bus};
};

}  // namespace

std::unique_ptr<UsbSession> OpenUsbSession(bool simulate) {
  if (simulate) return std::make_unique<SimulatedUsb>();
  return std::make_unique<RealUsb>();
}

}  // namespace cli

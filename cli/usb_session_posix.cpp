// SPDX-License-Identifier: MIT
// Off Windows (on Linux) the core's platform is our stand-in, which reaches
// whichever USB host is installed: libusb for real converters, or a virtual
// bus. Both, and the stand-in's driver, write the request log when asked.
#include "companion_lines.h"
#include "demo_converter.h"
#include "open_usb_session.h"
#include "plug_events.h"
#include "request_log.h"
#include "system_host.h"
#include "usb_host.h"

namespace cli {
namespace {

class RealUsb : public UsbSession {
 public:
  EepromReader SimulatedEeprom() const override { return {}; }
  const char* PermissionHint() const override { return kPermissionHint; }
  bool WaitForPlugChange(std::chrono::milliseconds timeout) const override {
    return host_->WaitForPlugChange(timeout);
  }

 private:
  // Declared before the installation.
  std::unique_ptr<usbhost::WatchableHost> host_ = usbhost::MakeSystemHost();
  usbhost::ScopedHost installed_{*host_};
};

class SimulatedUsb : public UsbSession {
 public:
  EepromReader SimulatedEeprom() const override {
    return [chip = demo_->chip] { return chip->Contents(); };
  }
  const char* PermissionHint() const override { return nullptr; }
  bool WaitForPlugChange(std::chrono::milliseconds timeout) const override {
    return demo_->bus.WaitForPlugChange(timeout);
  }

 private:
  std::unique_ptr<virtual_converter::DemoConverter> demo_ =
      virtual_converter::MakeDemoConverter();
  usbhost::ScopedHost installed_{demo_->bus};
};

// The session with the request log on standard error for its lifetime.
class VerboseUsb : public UsbSession {
 public:
  explicit VerboseUsb(std::unique_ptr<UsbSession> usb) : usb_(std::move(usb)) {}
  EepromReader SimulatedEeprom() const override {
    return usb_->SimulatedEeprom();
  }
  const char* PermissionHint() const override { return usb_->PermissionHint(); }
  bool WaitForPlugChange(std::chrono::milliseconds timeout) const override {
    return usb_->WaitForPlugChange(timeout);
  }

 private:
  usbhost::ScopedRequestLog log_{usbhost::StderrRequestLog()};
  std::unique_ptr<UsbSession> usb_;
};

}  // namespace

std::unique_ptr<UsbSession> OpenUsbSession(const Command& command) {
  std::unique_ptr<UsbSession> usb;
  if (command.simulate) {
    usb = std::make_unique<SimulatedUsb>();
  } else {
    usb = std::make_unique<RealUsb>();
  }
  if (command.verbose) return std::make_unique<VerboseUsb>(std::move(usb));
  return usb;
}

}  // namespace cli

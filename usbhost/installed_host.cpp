// SPDX-License-Identifier: MIT
#include <atomic>

#include "usb_host.h"

namespace usbhost {
namespace {

class EmptyHost : public UsbHost {
 public:
  // The default status is Ok, so an empty bus is no failure.
  DeviceList PresentDevices() override { return {}; }
  OpenResult Open(const std::string&) override {
    return {Status::NotFound, nullptr};
  }
};

EmptyHost empty_host;
std::atomic<UsbHost*> installed{nullptr};

}  // namespace

UsbHost& InstalledHost() {
  UsbHost* host = installed.load();
  return host ? *host : empty_host;
}

// One atomic step, so two threads installing at once each get the host they replaced.
UsbHost* InstallHost(UsbHost* host) { return installed.exchange(host); }

}  // namespace usbhost

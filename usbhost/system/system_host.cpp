// SPDX-License-Identifier: MIT
#include "system_host.h"

#include "libusb_host.h"

namespace usbhost {

// Callers see only the WatchableHost interface, so the choice stays here.
std::unique_ptr<WatchableHost> MakeSystemHost() {
  return std::make_unique<libusb_host::LibusbHost>();
}

}  // namespace usbhost

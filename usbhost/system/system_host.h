// SPDX-License-Identifier: MIT
// The USB host that a real run talks to: this machine's own devices. The
// window, the companion and the benchmarks all take it from here, so that
// one place picks it.
#pragma once

#include <memory>

#include "plug_events.h"

namespace usbhost {

// A new host over the system's USB stack (LibusbHost on Linux), not yet
// installed; the companion's watch also waits on it for converters to come.
std::unique_ptr<WatchableHost> MakeSystemHost();

}  // namespace usbhost

// SPDX-License-Identifier: MIT
// The USB session a start of the companion opens: each platform's build
// provides it (usb_session_{posix,windows}.cpp).
#pragma once

#include <memory>

#include "command.h"
#include "usb_session.h"

namespace cli {

// Null when this build cannot do what was asked (simulate).
std::unique_ptr<UsbSession> OpenUsbSession(const Command& command);

}  // namespace cli

// SPDX-License-Identifier: MIT
// The commands that need no converter, `list` and `image`. Each writes to
// the streams it is given and returns the process exit status
// (exit_status.h).
#pragma once

#include <ostream>

#include "command.h"

namespace cli {

// The present USB device interfaces, one path a line; "*" marks those with
// the default identity and ">" the one a run would reprogram, and a
// converter (vendor 0403) has its chip kind after the path. When no list
// can be made at all, that line alone and kExitFailed.
int ListDevices(std::ostream& out);

// The 128 bytes that a run writes, or those bytes raw into command.output.
int ShowImage(const Command& command, std::ostream& out, std::ostream& err);

}  // namespace cli

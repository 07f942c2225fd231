// SPDX-License-Identifier: MIT
// `watch`: the production line on the console, until Ctrl-C.
#pragma once

#include "command.h"

namespace cli {

int WatchCommand(const CommandRun& run);

}  // namespace cli

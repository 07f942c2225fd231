// SPDX-License-Identifier: MIT
// What the companion needs of the console it runs in: whether its output is
// a terminal (where a live status line may be redrawn), and the requests to
// stop. Each platform's build provides it.
#pragma once

#include "run_guard.h"

namespace cli {

bool OutputIsTerminal();

// The requests to stop, as every program takes them (run_guard.h): the
// production line and the writes catch them for good, to end with their
// outcome printed.
using runguard::CatchStopRequests;
using runguard::StopRequested;

}  // namespace cli

// SPDX-License-Identifier: MIT
// What the companion needs of the console it runs in: whether its output is
// a terminal (where a live status line may be redrawn), and Ctrl-C as a
// request to stop rather than an end. Each platform's build provides it.
#pragma once

namespace cli {

bool OutputIsTerminal();

// From now on Ctrl-C (and on Linux SIGTERM) only sets StopRequested().
void CatchStopRequests();
bool StopRequested();

}  // namespace cli

// SPDX-License-Identifier: MIT
// What the companion needs of the console it runs in: whether its output is
// a terminal (where a live status line may be redrawn), and the signals that
// would end it as requests to stop rather than an end. Each platform's build
// provides it.
#pragma once

namespace cli {

bool OutputIsTerminal();

// From now until the program ends, SIGINT, SIGTERM and SIGHUP (on Windows
// the console's Ctrl-C, Ctrl-Break and close) only set StopRequested(): a
// run under way is never cut in half, and the program ends where it checks
// for them, or when it is done, with the status it would have had. A hold
// never lasts long: a converter that stops answering ends the run within
// one transfer's timeout. On Windows the close waits for the program's own
// end, which the system allows about 5 seconds before it ends the process.
void CatchStopRequests();
bool StopRequested();

}  // namespace cli

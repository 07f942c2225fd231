// SPDX-License-Identifier: MIT
// The one guard that keeps the platform from ending a program half way
// through a run. The core's erase, write and check take it, so whichever
// program runs them (the window, the companion's commands, its production
// line) is never cut between the erase and the end of the check; each
// program also ignores broken pipes from its start. Each platform's build
// provides it (run_guard_{posix,windows}.cpp). Used from one thread, the
// one that runs; the platform's notices may come on any.
#pragma once

namespace runguard {

// The requests to stop: SIGINT, SIGTERM, SIGHUP and SIGQUIT; on Windows the
// console's Ctrl-C, Ctrl-Break and close, the user's logoff and the
// system's shutdown, and the session's end for a window.

// First thing in every program: a write to a pipe or terminal that went away
// fails, and the writer sees it, instead of ending the program (SIGPIPE
// ignored; Windows ends nothing on one).
void IgnoreBrokenPipes();

// From now until the program ends, the requests to stop only set
// StopRequested(): the program ends where it looks, with the status it
// would have had. A hangup the program was started to ignore (nohup) stays
// ignored; Ctrl-C ignored by the shell that started a background job does
// not. Asking again does nothing more.
void CatchStopRequests();

// Whether a request to stop came while they were caught or held.
bool StopRequested();

// While one lives, a run is under way: the requests to stop are held as
// CatchStopRequests holds them (one the program was started to ignore stays
// ignored), and on Windows the session's end waits with the reason shown.
// When the last one goes, requests not caught for the whole program end it
// again as before, and one that came meanwhile stays in StopRequested(),
// for the program to end on after the outcome.
// A hold never lasts long: a converter that stops answering ends the run
// within one transfer's timeout.
class RunHold {
 public:
  RunHold();
  ~RunHold();
  RunHold(const RunHold&) = delete;
  RunHold& operator=(const RunHold&) = delete;
};

}  // namespace runguard

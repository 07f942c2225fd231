// SPDX-License-Identifier: MIT
#include <windows.h>
#include <io.h>
#include <stdio.h>

#include <atomic>

#include "console.h"

namespace cli {
namespace {

std::atomic<bool> stop_requested{false};

BOOL WINAPI RequestStop(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT &&
      event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  stop_requested = true;
  // The process ends as soon as this returns from a close, whatever it
  // returns: wait here for the program to end on its own, run and outcome
  // done (the system gives that about 5 seconds).
  if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

bool OutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

void CatchStopRequests() {
  // Asked for before every run of a line: the handler goes on the
  // system's list once.
  static std::atomic<bool> caught{false};
  if (caught.exchange(true)) return;
  // A program started in a process group of its own (or by one that ignores
  // Ctrl-C, as `start /b` does) inherits Ctrl-C ignored; the line must still
  // end on it.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(RequestStop, TRUE);
}

bool StopRequested() { return stop_requested; }

}  // namespace cli

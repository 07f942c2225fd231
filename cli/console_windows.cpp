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
  return TRUE;
}

}  // namespace

bool OutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

void CatchStopRequests() {
  // A program started in a process group of its own (or by one that ignores
  // Ctrl-C, as `start /b` does) inherits Ctrl-C ignored; the line must still
  // end on it.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(RequestStop, TRUE);
}

bool StopRequested() { return stop_requested; }

}  // namespace cli

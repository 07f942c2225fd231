// SPDX-License-Identifier: MIT
#include <windows.h>

#include <atomic>

#include "run_guard.h"

namespace runguard {
namespace {

std::atomic<bool> stop_requested{false};
std::atomic<int> holds{0};
std::atomic<bool> caught_for_good{false};

constexpr wchar_t kBlockReason[] =
    L"A converter is being reprogrammed. Ending now would leave its "
    L"EEPROM half written.";

// Runs on a thread of the system's own. The process ends as soon as this
// returns from a close, a logoff or a shutdown, whatever it returns: a run
// under way ends first, and a program that caught the requests for good
// ends on its own, its outcome printed (the system allows about 5 seconds
// for a close and 20 for a logoff or shutdown).
BOOL WINAPI RequestStop(DWORD event) {
  stop_requested = true;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  while (holds > 0) Sleep(10);
  if (caught_for_good) Sleep(INFINITE);
  return FALSE;
}

// The session's end asks each top-level window; while a run is on, it
// shows why this one must wait.
BOOL CALLBACK BlockEndOf(HWND window, LPARAM) {
  ShutdownBlockReasonCreate(window, kBlockReason);
  return TRUE;
}

BOOL CALLBACK UnblockEndOf(HWND window, LPARAM) {
  ShutdownBlockReasonDestroy(window);
  return TRUE;
}

}  // namespace

// A closed pipe ends no Windows program: the write fails with
// ERROR_NO_DATA, which the writer sees.
void IgnoreBrokenPipes() {}

void CatchStopRequests() {
  if (caught_for_good.exchange(true)) return;
  // A program started in a process group of its own (or by one that ignores
  // Ctrl-C, as `start /b` does) inherits Ctrl-C ignored; the line must still
  // end on it.
  SetConsoleCtrlHandler(nullptr, FALSE);
  if (holds == 0) SetConsoleCtrlHandler(RequestStop, TRUE);
}

bool StopRequested() { return stop_requested; }

RunHold::RunHold() {
  if (holds++ == 0) {
    if (!caught_for_good) SetConsoleCtrlHandler(RequestStop, TRUE);
    EnumThreadWindows(GetCurrentThreadId(), BlockEndOf, 0);
  }
}

RunHold::~RunHold() {
  if (--holds == 0) {
    EnumThreadWindows(GetCurrentThreadId(), UnblockEndOf, 0);
    if (!caught_for_good) SetConsoleCtrlHandler(RequestStop, FALSE);
  }
}

}  // namespace runguard

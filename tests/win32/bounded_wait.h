// SPDX-License-Identifier: MIT
// Polling with a deadline: the tests' waits for a program or the platform
// end in time whatever the program does.
#pragma once

#include <windows.h>

// Asks done() until it holds or timeout_ms have passed; whether it held.
template <typename Condition>
bool PollUntil(DWORD timeout_ms, Condition done) {
  constexpr DWORD kInterval = 50;
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(kInterval);
  }
}

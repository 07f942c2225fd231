// SPDX-License-Identifier: MIT
// Starting a window program: its name (and nothing else of its command
// line) handed to the toolkit, a clear word where there is no display, then
// WinMain.
#pragma once

namespace vcl {

// What a program says of itself where it cannot show its window; the
// toolkit knows no program by name.
struct TProgramIdentity {
  const char* Name;           // when the command line gives none
  const char* NoDisplayHint;  // what to run instead
};

// Calls WinMain and returns its result; returns 1 after one line on
// standard error when there is no display to show a window on.
int StartProgram(int argc, char** argv, const TProgramIdentity& program);

}  // namespace vcl

// Starting a window program: its command line handed to the toolkit, a
// clear word where there is no display, then WinMain.
#pragma once

namespace vcl {

// Calls WinMain and returns its result; returns 1 after one line on
// standard error when there is no display to show a window on.
int StartProgram(int argc, char** argv);

}  // namespace vcl

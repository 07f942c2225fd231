// SPDX-License-Identifier: MIT
#include "entry_point.h"

#include <cstdio>
#include <cstdlib>

#include "application.h"
#include "win32_api.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace vcl {
namespace {

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// The toolkit aborts when it finds no display; say so in a line instead.
bool DisplayAvailable() {
  return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

}  // namespace

int StartProgram(int argc, char** argv, const TProgramIdentity& program) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "%s: no display to show the window on; %s\n",
                 argc > 0 ? argv[0] : program.Name, program.NoDisplayHint);
    return 1;
  }
  if (argc > 0) Application->SetProgramName(argv[0]);
  char no_command_line[] = "";
  return WinMain(nullptr, nullptr, no_command_line, 0);
}

}  // namespace vcl

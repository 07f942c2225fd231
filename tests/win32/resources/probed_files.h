// SPDX-License-Identifier: MIT
// What the probe reads: an executable, and the icon file the build made.
#pragma once

#include <string>

struct ProbedFiles {
  std::string exe;
  std::string ico;
};

// Set once from the command line, before any test runs.
const ProbedFiles& Probed();

// SPDX-License-Identifier: MIT
// Runs a Windows program as a user does and keeps its exit status and its
// output lines (standard output and error through one pipe, in order).
#pragma once

#include <string>
#include <vector>

struct ProgramOutput {
  long status;  // the exit code; -1 when the program did not start
  std::vector<std::string> lines;

  std::string LastLine() const { return lines.empty() ? "" : lines.back(); }
  // The line before the last: where the companion gives a failure's cause,
  // or after a success the replug hint.
  std::string CauseLine() const {
    return lines.size() < 2 ? "" : lines[lines.size() - 2];
  }
};

ProgramOutput RunProgram(const std::string& command_line);

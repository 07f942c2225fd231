// SPDX-License-Identifier: MIT
// Runs a Windows program as a user does and keeps its exit status and its
// output lines (standard output and error through one pipe, in order); or
// starts one that runs until Ctrl-C, and presses it.
#pragma once

#include <windows.h>

#include <string>
#include <thread>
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

// A program running in a process group of its own on the tests' console,
// so that Ctrl-C can be pressed for it alone; its output is collected as it
// comes.
class StartedProgram {
 public:
  explicit StartedProgram(const std::string& command_line);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  bool PressCtrlC() const;
  // Waits up to timeout_ms for the program to end, ends it if it has not
  // (its status then STILL_ACTIVE), and gives what it wrote.
  ProgramOutput Finish(DWORD timeout_ms);

 private:
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  std::string text_;
  std::thread reader_;
};

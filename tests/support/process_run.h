// SPDX-License-Identifier: MIT
// Runs a command line in a shell and keeps its exit status and its output
// (standard output and error, in order), whole and a line each: the
// companion's tests and the real USB path's run it as a user does.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

struct ProcessRun {
  int status;  // the exit status; -1 when the process did not exit
  std::string out;
  std::vector<std::string> lines;

  std::string LastLine() const { return lines.empty() ? "" : lines.back(); }
};

// A run that did not start, saying why as its one line.
inline ProcessRun NotStarted(const std::string& why) {
  return {-1, why + "\n", {why}};
}

inline ProcessRun RunCommand(const std::string& command_line) {
  const std::string command = command_line + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return NotStarted("cannot start: " + command_line);
  ProcessRun run{-1, {}, {}};
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
    run.out.append(chunk, got);
  }
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  std::istringstream stream(run.out);
  for (std::string line; std::getline(stream, line);) run.lines.push_back(line);
  return run;
}

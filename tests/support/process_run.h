// Runs a command line in a shell and keeps its exit status and its output
// (standard output and error, in order), a line each.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

struct ProcessRun {
  int status;
  std::vector<std::string> lines;
};

inline ProcessRun RunCommand(const std::string& command_line) {
  const std::string command = command_line + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, {"cannot start: " + command_line}};
  std::string out;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
    out.append(chunk, got);
  }
  const int status = pclose(pipe);
  ProcessRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}};
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) run.lines.push_back(line);
  return run;
}

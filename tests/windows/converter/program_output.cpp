// SPDX-License-Identifier: MIT
#include "program_output.h"

#include <windows.h>

#include <sstream>

namespace {

// Runs a command line to its end and returns its exit code with everything it wrote, cut into
// lines. RunProgram reads the pipe until the writing side closes, then waits for the process, and
// LinesOf splits the text, dropping the carriage return of CRLF endings.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

ProgramOutput RunProgram(const std::string& command_line) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return {-1, {}};
  // The pipe was created with both ends inheritable; the child should get only the write end.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  PROCESS_INFORMATION process{};
  std::string writable = command_line;
  const bool started =
      CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE, 0,
                     nullptr, nullptr, &startup, &process);
  CloseHandle(write_end);  // the child holds the only writer now
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  // ReadFile fails once the last writer closes. Reading before the wait keeps a child with much
  // output from blocking on a full pipe.
  while (started && ReadFile(read_end, chunk, sizeof chunk, &got, nullptr) &&
         got > 0) {
    text.append(chunk, got);
  }
  CloseHandle(read_end);
  if (!started) return {-1, {"cannot start: " + command_line}};
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return {static_cast<long>(status), LinesOf(text)};
}

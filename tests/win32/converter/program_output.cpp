// SPDX-License-Identifier: MIT
#include "program_output.h"

#include <sstream>

namespace {

// Starts a child process with its output and errors on one pipe, and collects them on a reader
// thread so that a full pipe cannot block the child. Finish waits for the child or ends it, joins
// the reader and only then splits the text into lines. Until that join, text_ belongs to the
// reader thread.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Under Wine the console that a program started from a Unix shell is given
// passes no Ctrl-C on; one made by the program itself does. The tests
// ignore Ctrl-C themselves.
void UseOwnConsole() {
  // The static initialiser runs this once per process, however many programs are started.
  static const bool made = [] {
    FreeConsole();
    const bool allocated = AllocConsole();
    SetConsoleCtrlHandler(nullptr, TRUE);
    return allocated;
  }();
  (void)made;
}

}  // namespace

StartedProgram::StartedProgram(const std::string& command_line) {
  UseOwnConsole();
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return;
  // CreatePipe made both ends inheritable; the child needs only the write end.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  std::string writable = command_line;
  started_ = CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE,
                            CREATE_NEW_PROCESS_GROUP, nullptr, nullptr,
                            &startup, &process_);
  CloseHandle(write_end);  // the child holds the only writer now
  if (!started_) text_ = "cannot start: " + command_line + "\n";
  // The flag is captured by value because Finish changes started_. The loop ends when ReadFile
  // fails, once the last write end is closed; if the program did not start, the thread just closes
  // the read end.
  reader_ = std::thread([this, read_end, started = started_] {
    char chunk[4096];
    DWORD got = 0;
    while (started && ReadFile(read_end, chunk, sizeof chunk, &got, nullptr) &&
           got > 0) {
      text_.append(chunk, got);
    }
    CloseHandle(read_end);
  });
}

StartedProgram::~StartedProgram() {
  // A joinable reader means Finish has not run, so a program still running is ended at once.
  if (reader_.joinable()) Finish(0);
}

bool StartedProgram::PressCtrlC() const {
  return started_ &&
         GenerateConsoleCtrlEvent(CTRL_C_EVENT, process_.dwProcessId);
}

ProgramOutput StartedProgram::Finish(DWORD timeout_ms) {
  DWORD status = static_cast<DWORD>(-1);
  if (started_) {
    if (WaitForSingleObject(process_.hProcess, timeout_ms) != WAIT_OBJECT_0) {
      TerminateProcess(process_.hProcess, STILL_ACTIVE);
      // TerminateProcess returns before the process is gone; the wait makes the exit code final.
      WaitForSingleObject(process_.hProcess, INFINITE);
    }
    GetExitCodeProcess(process_.hProcess, &status);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  // This also waits for any process that inherited the pipe's write end from the child.
  if (reader_.joinable()) reader_.join();
  started_ = false;
  return {static_cast<long>(status), LinesOf(text_)};
}

ProgramOutput RunProgram(const std::string& command_line) {
  return StartedProgram(command_line).Finish(INFINITE);
}

// SPDX-License-Identifier: MIT
// A program left running in the background while a test works beside it, as
// a user leaves the companion's production line running: its standard
// output and error go to a file the test reads as it goes (or through a
// pipe, as into a shell pipeline), and a signal ends it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/exec_arguments.h"
#include "support/temp_directory.h"

extern char** environ;

class BackgroundProcess {
 public:
  // How long a wait for the program's output may last: far beyond what it
  // needs, only so that a program that hangs fails the test.
  static constexpr std::chrono::seconds kPatience{30};

  // Starts `arguments` (the program first) with the test's environment and
  // `settings` ("NAME=value") over it. The test's own environment is left
  // alone: setenv() races with getenv() on the threads a test bed runs.
  // With an empty `output` the program writes into a pipe, which the C
  // library buffers as it does a file, and which Output() drains.
  BackgroundProcess(const std::vector<std::string>& arguments,
                    std::string output,
                    const std::vector<std::string>& settings = {})
      : output_(std::move(output)) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
      const std::string variable = *entry;
      const std::string name = variable.substr(0, variable.find('=') + 1);
      const bool overridden = std::any_of(settings.begin(), settings.end(),
                                          [&](const std::string& setting) {
                                            return setting.rfind(name, 0) == 0;
                                          });
      if (!overridden) environment.push_back(variable);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    const std::vector<char*> argv = ExecArguments(arguments);
    const std::vector<char*> envp = ExecArguments(environment);
    int pipe_ends[2] = {-1, -1};
    if (output_.empty() && pipe2(pipe_ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output_.empty()) {
      posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // As a shell starts it: a signal that the test's process ignores (a
    // closed pipe's, say) must not be ignored by the program already.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(),
                    envp.data()) != 0) {
      pid_ = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (output_.empty()) {
      close(pipe_ends[1]);
      pipe_ = pipe_ends[0];
      fcntl(pipe_, F_SETFL, O_NONBLOCK);
    }
  }

  // A test that failed half way leaves nothing running.
  ~BackgroundProcess() {
    Stop(SIGKILL);
    if (pipe_ >= 0) close(pipe_);
  }

  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  std::string Output() {
    if (reader_gone_) return piped_;
    if (pipe_ < 0) return ReadWholeFile(output_);
    char chunk[4096];
    for (ssize_t got; (got = read(pipe_, chunk, sizeof chunk)) > 0;) {
      piped_.append(chunk, static_cast<std::size_t>(got));
    }
    return piped_;
  }

  // Polls the output until `done` holds of it; false if the program ended
  // first or kPatience ran out.
  bool WaitFor(const std::function<bool(const std::string&)>& done) {
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (!done(Output())) {
      if (!Running() || std::chrono::steady_clock::now() > give_up) {
        return done(Output());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // The pipe's reader goes away, as `head` does once it has its lines: the
  // program's next write finds no reader. What came before stays in Output().
  void CloseOutput() {
    Output();
    close(pipe_);
    pipe_ = -1;
    reader_gone_ = true;
  }

  // Sends `signal` unless the program has ended, and waits for its end; the
  // wait status.
  int Stop(int signal) {
    Send(signal);
    return Wait();
  }

  // Sends `signal` unless the program has ended, and goes on at once.
  void Send(int signal) {
    if (Running()) kill(pid_, signal);
  }

  // Waits for the program's end; the wait status.
  int Wait() {
    if (Running() && waitpid(pid_, &status_, 0) == pid_) ended_ = true;
    return status_;
  }

 private:
  bool Running() {
    if (ended_ || pid_ <= 0) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return !ended_;
  }

  std::string output_;
  int pipe_ = -1;      // the pipe's end to read, when there is one
  std::string piped_;  // what came through it so far
  bool reader_gone_ = false;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

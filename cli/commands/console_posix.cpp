// SPDX-License-Identifier: MIT
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "console.h"

namespace cli {
namespace {

std::atomic<bool> stop_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free,
              "set from a signal handler");

void RequestStop(int) { stop_requested = true; }

}  // namespace

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void CatchStopRequests() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  // The run's own calls go on as if nothing came; a wait for a plug still
  // wakes (poll is never restarted).
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // Under nohup a hangup is meant to pass unnoticed. (A shell ignores
    // SIGINT for a background job too, but that one must still end a line.)
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    if (signal == SIGHUP && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

bool StopRequested() { return stop_requested; }

}  // namespace cli

// SPDX-License-Identifier: MIT
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "console.h"

namespace cli {
namespace {

// Turns SIGINT and SIGTERM into a flag that StopRequested reports, once CatchStopRequests has
// installed the handler; nothing here clears it again.
std::atomic<bool> stop_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free,
              "set from a signal handler");

void RequestStop(int) { stop_requested = true; }

}  // namespace

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void CatchStopRequests() {
  // Zeroed, so SA_RESTART is off and a signal can interrupt a blocking call.
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return stop_requested; }

}  // namespace cli

// SPDX-License-Identifier: MIT
#include <signal.h>

#include <atomic>
#include <iterator>

#include "run_guard.h"

namespace runguard {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

std::atomic<bool> stop_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free,
              "set from a signal handler");

void RequestStop(int) { stop_requested = true; }

// What each stop signal did before it was caught, to be given back when a
// hold ends.
struct sigaction before[std::size(kStopSignals)];
int holds = 0;
bool caught_for_good = false;

bool Caught() { return holds > 0 || caught_for_good; }

// `for_good`: for the rest of the program, which must still end on Ctrl-C
// where a shell started it with SIGINT and SIGQUIT ignored (a background
// job); a hold alone leaves an ignored signal ignored.
void Catch(bool for_good) {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  // The run's own calls go on as if nothing came; a wait for a plug still
  // wakes (poll is never restarted).
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], nullptr, &before[i]);
    // Under nohup a hangup is meant to pass unnoticed.
    const bool ignored = before[i].sa_handler == SIG_IGN;
    if (ignored && (!for_good || kStopSignals[i] == SIGHUP)) continue;
    sigaction(kStopSignals[i], &action, nullptr);
  }
}

void GiveBack() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &before[i], nullptr);
  }
}

}  // namespace

void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void CatchStopRequests() {
  if (!Caught()) Catch(true);
  caught_for_good = true;
}

bool StopRequested() { return stop_requested; }

RunHold::RunHold() {
  if (!Caught()) Catch(false);
  ++holds;
}

RunHold::~RunHold() {
  if (--holds == 0 && !caught_for_good) GiveBack();
}

}  // namespace runguard

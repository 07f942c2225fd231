// SPDX-License-Identifier: MIT
#include "lock_wait.h"

#include <algorithm>
#include <thread>

namespace cli {
namespace {

// How soon a held lock is tried again: at once at first, since a line that
// shares the counter holds it only for a moment, and then every so often,
// so that a key press is answered at once to the eye. A wait is told once
// the tries are that far apart: a moment's is not worth a line.
constexpr std::chrono::milliseconds kFirstRetry{1};
constexpr std::chrono::milliseconds kLongestRetry{50};

}  // namespace

LockTaken TakeLockWaiting(platform::FileLock& lock, const std::string& path,
                          bool (*stop)(), const std::function<void()>& busy,
                          std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::chrono::milliseconds retry = kFirstRetry;
  bool told = false;
  for (;;) {
    bool held_elsewhere = false;
    const std::string reason = lock.TryTake(path, held_elsewhere);
    if (reason.empty()) return {LockWait::Held, {}};
    if (!held_elsewhere) return {LockWait::Failed, reason};
    if (stop && stop()) return {LockWait::Stopped, {}};
    if (!told && retry == kLongestRetry) {
      if (busy) busy();
      told = true;
    }
    // Only a wait that was told ends for want of time.
    if (told && std::chrono::steady_clock::now() >= deadline) {
      return {LockWait::TimedOut, {}};
    }
    std::this_thread::sleep_for(retry);
    retry = std::min(retry * 2, kLongestRetry);
  }
}

}  // namespace cli

// SPDX-License-Identifier: MIT
// A wait for another process's file lock that ends: when the lock comes
// free, when the user asks to stop, or after a stated time.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "file_system.h"

namespace cli {

// How long a wait for a lock that another process holds lasts at most: a
// line that shares a counter holds it for a moment, so a lock held longer
// is another program's or a person's, and waiting on would only keep the
// operator waiting.
constexpr std::chrono::seconds kLockWaitLimit{10};

enum class LockWait {
  Held,      // this process holds it now
  Stopped,   // the stop was asked for first
  TimedOut,  // another process held it for the whole limit
  Failed,    // the file cannot be locked: `reason` says why
};

struct LockTaken {
  LockWait state;
  std::string reason;  // when Failed
};

// Takes the lock of `path` into `lock`, trying again every little while as
// long as another process holds it, until `stop` (when given) says so or
// `limit` has passed; `busy` (when given) is called once, when the wait
// lasts longer than a moment, so that it can be told.
LockTaken TakeLockWaiting(platform::FileLock& lock, const std::string& path,
                          bool (*stop)(),
                          const std::function<void()>& busy = {},
                          std::chrono::milliseconds limit = kLockWaitLimit);

}  // namespace cli

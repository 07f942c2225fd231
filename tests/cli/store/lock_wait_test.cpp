// SPDX-License-Identifier: MIT
// A wait for a file lock that another holder has: it ends when the lock
// comes free, when a stop is asked for, or when its time is up, and tells
// once that it waits when it waits longer than a moment. The other holder is an
// open file of its own: flock's locks belong to an open file, so a second open
// in one process is as much another holder as another process.
#include "lock_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>

#include "support/temp_directory.h"

namespace {

using cli::LockWait;

// The other holder, which a row's stop check may let go of.
int other_holder = -1;

void LetGo() {
  if (other_holder >= 0) close(other_holder);
  other_holder = -1;
}

struct WaitCase {
  const char* name;
  bool held_elsewhere;  // before the wait begins
  bool (*stop)();       // what the wait asks between its tries
  LockWait ends;        //
  int times_told;       // that it waits
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class TakeLockWaitingTest : public ::testing::TestWithParam<WaitCase> {
 protected:
  ~TakeLockWaitingTest() override { LetGo(); }

  TempDirectory dir_;
};

// Where the other holder keeps the lock, only the limit ends the wait, and
// only once the wait was told: the limit is none here, so no row depends on
// how long anything took.
TEST_P(TakeLockWaitingTest, EndsAsTheRowSays) {
  const WaitCase& c = GetParam();
  const std::string path = dir_ / "QV.lock";
  if (c.held_elsewhere) {
    other_holder = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(other_holder, 0);
    ASSERT_EQ(flock(other_holder, LOCK_EX), 0);
  }
  int told = 0;
  cli::platform::FileLock lock;

  const cli::LockTaken taken = cli::TakeLockWaiting(
      lock, path, c.stop, [&told] { ++told; }, std::chrono::milliseconds(0));

  EXPECT_EQ(taken.state, c.ends);
  EXPECT_EQ(taken.reason, "");
  EXPECT_EQ(told, c.times_told);
  // Held or not as it says: a third holder is refused only while it is.
  const int third = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(third, 0);
  const bool third_refused = flock(third, LOCK_EX | LOCK_NB) != 0;
  close(third);
  EXPECT_EQ(third_refused, c.ends == LockWait::Held || other_holder >= 0);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, TakeLockWaitingTest,
    ::testing::Values(
        WaitCase{"Free", false, nullptr, LockWait::Held, 0},
        WaitCase{"FreedWhileWaiting", true,
                 [] {
                   LetGo();
                   return false;
                 },
                 LockWait::Held, 0},
        WaitCase{"StopAsked", true, [] { return true; }, LockWait::Stopped, 0},
        WaitCase{"HeldForTheWholeLimit", true, [] { return false; },
                 LockWait::TimedOut, 1},
        WaitCase{"HeldWithNoStopToAsk", true, nullptr, LockWait::TimedOut, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder cannot be locked as a file: the reason comes back at once, with
// no wait and nothing told.
TEST(TakeLockWaitingFailureTest, AFolderIsNoLock) {
  const TempDirectory dir;
  int told = 0;
  cli::platform::FileLock lock;
  const cli::LockTaken taken = cli::TakeLockWaiting(
      lock, dir.Path(), [] { return false; }, [&told] { ++told; });
  EXPECT_EQ(taken.state, LockWait::Failed);
  EXPECT_NE(taken.reason, "");
  EXPECT_EQ(told, 0);
}

}  // namespace

// SPDX-License-Identifier: MIT
// The guard of a run against the requests to stop, each case in a child
// process of its own (a death test): what a signal does to a process is the
// thing under test, and a guard that fails ends only the child.
#include "run_guard.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <ostream>
#include <string>

namespace {

// The statuses by which a child tells what it saw.
constexpr int kStopSeen = 5;
constexpr int kStopMissed = 6;
constexpr int kAlive = 7;

struct StopSignal {
  int number;
  const char* name;
};

void PrintTo(const StopSignal& signal, std::ostream* os) { *os << signal.name; }

class StopSignalTest : public ::testing::TestWithParam<StopSignal> {};

// Held during the run, the signal is noted and the process goes on; once
// the run is over it ends the process again, as it did before.
TEST_P(StopSignalTest, HeldDuringARunAndItsUsualSelfAfter) {
  const int signal = GetParam().number;
  EXPECT_EXIT(
      {
        const runguard::RunHold hold;
        raise(signal);
        _exit(runguard::StopRequested() ? kStopSeen : kStopMissed);
      },
      ::testing::ExitedWithCode(kStopSeen), "");
  EXPECT_EXIT(
      {
        { const runguard::RunHold hold; }
        raise(signal);
        _exit(kAlive);
      },
      ::testing::KilledBySignal(signal), "");
}

// Caught for the whole program (the production line), a run's end leaves
// it caught: the program ends where it looks.
TEST_P(StopSignalTest, CaughtForGoodStaysCaughtAfterARun) {
  const int signal = GetParam().number;
  EXPECT_EXIT(
      {
        runguard::CatchStopRequests();
        { const runguard::RunHold hold; }
        raise(signal);
        _exit(runguard::StopRequested() ? kStopSeen : kStopMissed);
      },
      ::testing::ExitedWithCode(kStopSeen), "");
}

// Started with the signal ignored (nohup, a background job): a run changes
// nothing of it, during the run or after.
TEST_P(StopSignalTest, IgnoredAtTheStartStaysIgnoredByARun) {
  const int signal = GetParam().number;
  EXPECT_EXIT(
      {
        ::signal(signal, SIG_IGN);
        {
          const runguard::RunHold hold;
          raise(signal);
        }
        raise(signal);
        _exit(runguard::StopRequested() ? kStopSeen : kAlive);
      },
      ::testing::ExitedWithCode(kAlive), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest,
                         ::testing::Values(StopSignal{SIGINT, "Sigint"},
                                           StopSignal{SIGTERM, "Sigterm"},
                                           StopSignal{SIGHUP, "Sighup"},
                                           StopSignal{SIGQUIT, "Sigquit"}),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// A production line started as a background job, whose shell ignores
// Ctrl-C for it, still ends on Ctrl-C; under nohup it lets a hangup pass.
TEST(RunGuardTest, ALineInTheBackgroundEndsOnCtrlCButNotOnAHangup) {
  EXPECT_EXIT(
      {
        signal(SIGINT, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
        runguard::CatchStopRequests();
        raise(SIGHUP);
        if (runguard::StopRequested()) _exit(kStopMissed);
        raise(SIGINT);
        _exit(runguard::StopRequested() ? kStopSeen : kStopMissed);
      },
      ::testing::ExitedWithCode(kStopSeen), "");
}

// Two holds at once (a run inside a run's caller): the first to end leaves
// the signals held for the other.
TEST(RunGuardTest, TheLastHoldToEndGivesTheSignalsBack) {
  EXPECT_EXIT(
      {
        {
          const runguard::RunHold outer;
          { const runguard::RunHold inner; }
          raise(SIGTERM);
          if (!runguard::StopRequested()) _exit(kStopMissed);
        }
        raise(SIGTERM);
        _exit(kAlive);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// A reader that went away makes the write fail, and the writer lives on to
// see it.
TEST(RunGuardTest, AWriteToAClosedPipeFailsInsteadOfEndingTheProgram) {
  EXPECT_EXIT(
      {
        runguard::IgnoreBrokenPipes();
        int ends[2];
        if (pipe(ends) != 0) _exit(1);
        close(ends[0]);
        const bool failed = write(ends[1], "x", 1) == -1 && errno == EPIPE;
        _exit(failed ? kAlive : 1);
      },
      ::testing::ExitedWithCode(kAlive), "");
}

}  // namespace

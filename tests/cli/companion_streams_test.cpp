// SPDX-License-Identifier: MIT
// The companion's output lost: standard output or standard error on a full
// device, or a pipe whose reader is gone (SIGPIPE ignored, as `trap '' PIPE`
// leaves it, so that the write fails instead of ending the program).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_directory.h"

extern char** environ;

namespace {

enum class Sink { FullDevice, ClosedPipe };
enum class Lost { Output, Error };

struct StreamCase {
  const char* name;
  std::vector<std::string> arguments;
  Lost lost;
  Sink sink;
  int status;
  std::string kept_last_line;  // of the stream that was not lost
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

struct Ran {
  int status;  // -1 when it did not exit
  std::string kept;
};

std::string LastLine(const std::string& text) {
  std::istringstream stream(text);
  std::string last;
  for (std::string line; std::getline(stream, line);) last = line;
  return last;
}

// The companion with one stream lost to `c.sink` and the other kept in a
// file. All the child needs is made before the fork: after it, only calls
// that are safe in a copy of a process that may have threads.
Ran RunLosing(const StreamCase& c, const TempDirectory& home) {
  const std::string kept = home / "kept";
  std::vector<std::string> words = {LUMOVAR710_BINARY};
  words.insert(words.end(), c.arguments.begin(), c.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string data_home = "XDG_DATA_HOME=" + home.Path();
  std::vector<char*> envp = {data_home.data()};
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  const int lost_at = c.lost == Lost::Output ? 1 : 2;

  const pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_IGN);
    int lost = -1;
    if (c.sink == Sink::FullDevice) {
      lost = open("/dev/full", O_WRONLY);
    } else {
      int ends[2];
      if (pipe(ends) == 0) {
        close(ends[0]);
        lost = ends[1];
      }
    }
    const int kept_fd = open(kept.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (lost < 0 || kept_fd < 0 || dup2(lost, lost_at) < 0 ||
        dup2(kept_fd, 3 - lost_at) < 0) {
      _exit(126);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return {-1, {}};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(kept)};
}

class CompanionStreamTest : public ::testing::TestWithParam<StreamCase> {};

// Lost output is never a success: said on standard error while it can be,
// and 1 where requests went to the converter, 2 where none did.
TEST_P(CompanionStreamTest, LostOutputEndsAsAFailure) {
  const StreamCase& c = GetParam();
  const TempDirectory home;
  const Ran ran = RunLosing(c, home);
  EXPECT_EQ(ran.status, c.status) << ran.kept;
  EXPECT_EQ(LastLine(ran.kept), c.kept_last_line) << ran.kept;
}

const std::string kOutputLost =
    "lumovar710: standard output could not be written; what it shows is "
    "incomplete";

INSTANTIATE_TEST_SUITE_P(
    Streams, CompanionStreamTest,
    ::testing::Values(
        StreamCase{"ListOnAFullDevice",
                   {"--simulate", "list"},
                   Lost::Output,
                   Sink::FullDevice,
                   2,
                   kOutputLost},
        StreamCase{"ImageOnAFullDevice",
                   {"image"},
                   Lost::Output,
                   Sink::FullDevice,
                   2,
                   kOutputLost},
        StreamCase{"RawImageOnAFullDevice",
                   {"image", "--output", "-"},
                   Lost::Output,
                   Sink::FullDevice,
                   2,
                   kOutputLost},
        StreamCase{"HelpOnAFullDevice",
                   {"--help"},
                   Lost::Output,
                   Sink::FullDevice,
                   2,
                   kOutputLost},
        StreamCase{"ReadOnAFullDevice",
                   {"--simulate", "read"},
                   Lost::Output,
                   Sink::FullDevice,
                   1,
                   kOutputLost},
        // The bytes were read (its lines on standard error say so), so 1.
        StreamCase{"RawReadOnAFullDevice",
                   {"--simulate", "read", "--output", "-"},
                   Lost::Output,
                   Sink::FullDevice,
                   1,
                   kOutputLost},
        StreamCase{"ProgramOnAFullDevice",
                   {"--simulate", "program", "--no-backup"},
                   Lost::Output,
                   Sink::FullDevice,
                   1,
                   kOutputLost},
        StreamCase{"VerifyOnAFullDevice",
                   {"--simulate", "verify"},
                   Lost::Output,
                   Sink::FullDevice,
                   1,
                   kOutputLost},
        StreamCase{"ReadIntoAClosedPipe",
                   {"--simulate", "read"},
                   Lost::Output,
                   Sink::ClosedPipe,
                   1,
                   kOutputLost},
        StreamCase{"ListIntoAClosedPipe",
                   {"--simulate", "list"},
                   Lost::Output,
                   Sink::ClosedPipe,
                   2,
                   kOutputLost},
        // The request log lost: nothing can say so, the status still does.
        StreamCase{"ReadsLogOnAFullDevice",
                   {"--simulate", "--verbose", "read"},
                   Lost::Error,
                   Sink::FullDevice,
                   1,
                   "DEVICE READ"},
        StreamCase{"ProgramsLogIntoAClosedPipe",
                   {"--simulate", "--verbose", "program", "--no-backup"},
                   Lost::Error,
                   Sink::ClosedPipe,
                   1,
                   "DEVICE REPROGRAMMED WITH LUMOVAR710 PID "},
        // Standard error unwritable but never written to: nothing lost.
        StreamCase{"ImageWritesNothingToTheLostError",
                   {"image"},
                   Lost::Error,
                   Sink::FullDevice,
                   0,
                   "Checksum        0x7612 (correct)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// SPDX-License-Identifier: MIT
// The serial counter over a folder of its own (XDG_DATA_HOME points into a
// fresh one): what each start gives, against what the file held, and that
// no number is given twice across restarts, failures and kills.
#include "serial_counter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/file_kinds.h"
#include "support/scoped_variable.h"
#include "support/temp_directory.h"

namespace {

// The parse result is dereferenced unchecked, so `text` has to be a serial number that parses, as
// the literals in these tests are.
cli::SerialNumber Serial(const std::string& text) {
  return *cli::SerialNumber::Parse(text).serial;
}

// Each test gets a new fixture object, and so a new folder and a new XDG_DATA_HOME: nothing one
// test counts is seen by the next. The helpers work on the files of the series QV alone, so a test
// that counts another prefix could not use File() or Seed().
class SerialCounterTest : public ::testing::Test {
 protected:
  std::string Folder() const { return dir_ / "lumovar710/serials"; }
  std::string File() const { return Folder() + "/QV.next"; }

  // Makes the folders itself, as no counter has run yet to make them, and writes no lock file. The
  // content goes in as it stands: a line end has to be part of it.
  void Seed(const std::string& content) const {
    std::filesystem::create_directories(Folder());
    WriteWholeFile(File(), content);
  }

  // What one start of a production line gives with `first`, taking `count`.
  std::vector<std::string> Run(const std::string& first, int count) const {
    // A new counter is opened on each call and destroyed on return, which is what makes two calls
    // of Run a stop and a restart.
    cli::CounterResult opened = cli::SerialCounter::Open(Serial(first));
    EXPECT_TRUE(opened.counter) << opened.problem;
    std::vector<std::string> given;
    // EXPECT does not end the function, and ASSERT cannot be used in one that returns a value, so
    // the loop itself has to keep a failed open from being dereferenced. The list then comes back
    // short and the caller's comparison fails too.
    for (int i = 0; opened.counter && i < count; ++i) {
      const cli::SerialResult taken = opened.counter->Take();
      EXPECT_TRUE(taken.serial) << taken.problem;
      if (taken.serial) given.push_back(taken.serial->Text());
    }
    return given;
  }

  // Declared before the variable, whose initializer reads its path. Members are destroyed in
  // reverse, so the variable goes while the folder's object still exists.
  TempDirectory dir_;
  ScopedVariable data_home_{"XDG_DATA_HOME", dir_.Path().c_str()};
};

// One start against one state of the file. The length of `given` also sets how many numbers are
// taken, so `file_after` has to name the one after its last entry.
struct StartCase {
  const char* name;
  std::optional<std::string> file;  // before the start; nullopt: none
  const char* first;
  std::vector<std::string> given;
  std::string file_after;
};

// GoogleTest finds this overload by the type's namespace and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class SerialCounterStartTest : public SerialCounterTest,
                               public ::testing::WithParamInterface<StartCase> {
};

TEST_P(SerialCounterStartTest, GivesTheLargerOfFirstAndTheFile) {
  const StartCase& c = GetParam();
  // With nullopt not even the folders exist, so that case also shows that Open makes them.
  if (c.file) Seed(*c.file);

  EXPECT_EQ(Run(c.first, static_cast<int>(c.given.size())), c.given);
  EXPECT_EQ(ReadWholeFile(File()), c.file_after);
}

// With the file at 4, a first of 1 goes on with QV000004 and a first of 10 skips ahead to
// QV000010. QV999999 has no successor of six digits, so the file then says in words that nothing
// is left instead of naming a wider or a wrapped number.
INSTANTIATE_TEST_SUITE_P(
    Starts, SerialCounterStartTest,
    ::testing::Values(
        StartCase{"NoFile",
                  std::nullopt,
                  "QV000001",
                  {"QV000001", "QV000002"},
                  "QV000003\n"},
        StartCase{
            "FileAhead", "QV000004\n", "QV000001", {"QV000004"}, "QV000005\n"},
        StartCase{
            "FirstAhead", "QV000004\n", "QV000010", {"QV000010"}, "QV000011\n"},
        StartCase{
            "Equal", "QV000004\n", "QV000004", {"QV000004"}, "QV000005\n"},
        StartCase{"WindowsLineEnd",
                  "QV000004\r\n",
                  "QV000001",
                  {"QV000004"},
                  "QV000005\n"},
        StartCase{
            "NoLineEnd", "QV000004", "QV000001", {"QV000004"}, "QV000005\n"},
        StartCase{"WidthKept",
                  "QV000009\n",
                  "QV000001",
                  {"QV000009", "QV000010"},
                  "QV000011\n"},
        StartCase{"UpToTheLast",
                  std::nullopt,
                  "QV999998",
                  {"QV999998", "QV999999"},
                  "none after QV999999\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every start asks for QV000001 again. Only the first gets it: the second finds QV000003 in the
// file and the third QV000005, and the larger one counts.
TEST_F(SerialCounterTest, RestartsGoOnWhereTheLastStopped) {
  std::vector<std::string> given;
  for (int start = 0; start < 3; ++start) {
    for (const std::string& serial : Run("QV000001", 2)) {
      given.push_back(serial);
    }
  }
  const std::vector<std::string> expected = {
      "QV000001", "QV000002", "QV000003", "QV000004", "QV000005", "QV000006"};
  EXPECT_EQ(given, expected);
}

TEST_F(SerialCounterTest, AfterTheLastNothingMoreIsGiven) {
  // Opened on the last number of six digits, so a single Take uses the series up.
  cli::CounterResult opened = cli::SerialCounter::Open(Serial("QV999999"));
  ASSERT_TRUE(opened.counter) << opened.problem;
  ASSERT_TRUE(opened.counter->Take().serial);

  // The same text is expected twice: from a Take on the counter still open, and from an Open that
  // finds the series used up.
  const std::string used_up =
      "the serial numbers of 'QV' with 6 digits are used up: QV999999 was "
      "the last (counter file '" +
      File() + "')";
  const cli::SerialResult again = opened.counter->Take();
  EXPECT_FALSE(again.serial);
  EXPECT_EQ(again.problem, used_up);
  EXPECT_FALSE(opened.counter->Next());

  // A lower first number does not start the series over: the file's note that none is left
  // outweighs it, and Open itself fails, before any Take.
  const cli::CounterResult restart =
      cli::SerialCounter::Open(Serial("QV000001"));
  EXPECT_FALSE(restart.counter);
  EXPECT_EQ(restart.problem, used_up);
}

// A file the counter cannot read as its own is left for a person to look at.
struct ForeignCase {
  const char* name;
  std::string content;
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class SerialCounterForeignFileTest
    : public SerialCounterTest,
      public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(SerialCounterForeignFileTest, RefusesToStartAndKeepsTheFile) {
  // Only the counter file is written: there is no log and no lock of an earlier line, so the
  // problem has no last serial to offer and asks for the number to be written by hand.
  Seed(GetParam().content);

  const cli::CounterResult opened =
      cli::SerialCounter::Open(Serial("QV000001"));

  EXPECT_FALSE(opened.counter);
  EXPECT_EQ(opened.problem, "counter file '" + File() +
                                "' holds no serial number of 'QV' with 6 "
                                "digits; correct it: write the next number "
                                "to give into it");
  // Compared byte for byte: a refused start must neither repair the file nor cut it short.
  EXPECT_EQ(ReadWholeFile(File()), GetParam().content);
}

// The digit count belongs to the series, so QV0004 is not taken as the number 4 of a six-digit
// one. "none after" is accepted only with the series' true last number: QV999998 still has
// QV999999 after it. The file is one line, so a second number makes it ambiguous.
INSTANTIATE_TEST_SUITE_P(
    Contents, SerialCounterForeignFileTest,
    ::testing::Values(
        ForeignCase{"Empty", ""}, ForeignCase{"BlankLine", "\n"},
        ForeignCase{"Garbage", "garbage\n"},
        ForeignCase{"OtherPrefix", "QX000004\n"},
        ForeignCase{"FewerDigits", "QV0004\n"},
        ForeignCase{"MoreDigits", "QV00000004\n"},
        ForeignCase{"LeadingBlank", " QV000004\n"},
        ForeignCase{"TwoLines", "QV000004\nQV000005\n"},
        ForeignCase{"LetterInTheNumber", "QV00000A\n"},
        ForeignCase{"UsedUpBeforeTheLastNumber", "none after QV999998\n"},
        ForeignCase{"UsedUpForOtherPrefix", "none after QX999999\n"},
        ForeignCase{"LongLineWithoutEnd", std::string(300, '7')}),
    [](const auto& info) { return std::string(info.param.name); });

// The counter damaged or removed after a line gave numbers: what the line's
// records hold (its log's "new serial" column, its lock file) keeps a
// restart from giving them again, and says how to go on.
struct RecordsCase {
  // What is left of the records after two numbers were given: the counter file replaced or
  // removed, with or without a log. `problem` and `given` exclude each other, as a start that is
  // refused gives nothing.
  const char* name;
  std::optional<std::string> counter;   // nullopt: removed
  std::optional<std::string> log_rows;  // after the header; nullopt: no log
  const char* first;
  // "{file}", "{lock}" and "{log}" stand for their paths; empty: it opens.
  std::string problem;
  std::string given;  // by the first Take, when it opens
};

void PrintTo(const RecordsCase& c, std::ostream* os) { *os << c.name; }

class SerialCounterRecordsTest
    : public SerialCounterTest,
      public ::testing::WithParamInterface<RecordsCase> {};

// The rows of a line that gave QV000001 and QV000002, one quoted as a
// spreadsheet may save it, with another series' number beside them.
const char kLoggedRows[] =
    "2026-12-18 09:00:01,1-2,FT232BM,,A9C4E2F1,QV000001,DEVICE REPROGRAMMED "
    "WITH LUMOVAR710 PID,\r\n"
    "2026-12-18 09:00:09,1-3,FT232BM,,\"B7,x\",\"QV000002\",FAILED TO VERIFY,"
    "\"cause, with a comma\"\r\n"
    "2026-12-18 09:00:15,1-4,FT232BM,,A1,QX000009,DEVICE REPROGRAMMED,\r\n";

TEST_P(SerialCounterRecordsTest, GoesOnOnlyAfterTheLastNumberGiven) {
  const RecordsCase& c = GetParam();
  // A real run comes first, not a seeded file, because it also leaves the lock file behind. The
  // case without a log depends on that: the lock alone shows that the series was counted here.
  ASSERT_EQ(Run("QV000001", 2),
            (std::vector<std::string>{"QV000001", "QV000002"}));
  if (c.counter) {
    WriteWholeFile(File(), *c.counter);
  } else {
    std::filesystem::remove(File());
  }
  std::string log;
  // Without rows no log file is made, and Open gets an empty path.
  if (c.log_rows) {
    log = dir_ / "line.csv";
    WriteWholeFile(log,
                   "time,place,chip kind,chip ID,old serial,new serial,"
                   "outcome,cause\r\n" +
                       *c.log_rows);
  }

  // The start under test uses the case's own first number. With QV000002 the last one given,
  // QV000001 is refused while QV000003 opens.
  cli::CounterResult opened = cli::SerialCounter::Open(Serial(c.first), log);

  std::string problem = c.problem;
  // The folder's path is known only once the test runs, so the cases carry placeholders. Each is
  // replaced once, at its first place: a text that named the same file twice would keep the second
  // placeholder and not match.
  for (const auto& [name, path] :
       {std::pair<std::string, std::string>{"{file}", File()},
        {"{lock}", Folder() + "/QV.lock"},
        {"{log}", log}}) {
    if (const auto at = problem.find(name); at != std::string::npos) {
      problem.replace(at, name.size(), path);
    }
  }
  EXPECT_EQ(opened.problem, problem);
  // Holds both ways: a counter exactly when no problem is expected. As an ASSERT it also ends the
  // test before the Take below could run on a case that should have been refused.
  ASSERT_EQ(opened.counter.has_value(), problem.empty());
  if (opened.counter) {
    EXPECT_EQ(opened.counter->Take().serial->Text(), c.given);
  }
}

// In the logged rows QV000002 is itself quoted and follows the old serial "B7,x". Split at every
// comma, the sixth field would be the rest of that old serial, and QV000001 would pass for the
// last number given. QX000009 is higher but of another series, so it must not count: in the last
// case it leaves the log with nothing to say about QV.
INSTANTIATE_TEST_SUITE_P(
    Records, SerialCounterRecordsTest,
    ::testing::Values(
        RecordsCase{"RemovedWithTheLog", std::nullopt, kLoggedRows, "QV000001",
                    "counter file '{file}' is missing, but the log '{log}' "
                    "holds QV000002 as the last serial given: go on with "
                    "--serials QV000003",
                    ""},
        RecordsCase{"RemovedWithoutALog", std::nullopt, std::nullopt,
                    "QV000001",
                    "counter file '{file}' is missing, but its lock '{lock}' "
                    "shows that the series was counted here, and no log "
                    "holds its last serial: write the next number to give "
                    "into it",
                    ""},
        RecordsCase{"RemovedGoingOnAsTold", std::nullopt, kLoggedRows,
                    "QV000003", "", "QV000003"},
        RecordsCase{"DamagedWithTheLog", "garbage\n", kLoggedRows, "QV000001",
                    "counter file '{file}' holds no serial number of 'QV' "
                    "with 6 digits; the log '{log}' holds QV000002 as the "
                    "last serial given: go on with --serials QV000003, after "
                    "removing it",
                    ""},
        RecordsCase{"DamagedWithALogOfOtherSeries", "garbage\n",
                    "2026-12-18 09:00:15,1-4,FT232BM,,A1,QX000009,DEVICE "
                    "REPROGRAMMED,\r\n",
                    "QV000001",
                    "counter file '{file}' holds no serial number of 'QV' "
                    "with 6 digits; correct it: write the next number to "
                    "give into it",
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialCounterTest, AFolderInPlaceOfTheFileIsAProblem) {
  // Makes a directory that bears the counter file's own name, its parents included, so the path
  // exists but cannot be read as a file.
  std::filesystem::create_directories(File());
  const cli::CounterResult opened =
      cli::SerialCounter::Open(Serial("QV000001"));
  EXPECT_FALSE(opened.counter);
  // Only the start is compared, up to the file's path; the reason that follows is left open.
  EXPECT_EQ(
      opened.problem.rfind("cannot read counter file '" + File() + "'", 0), 0u)
      << opened.problem;
}

// The folders cannot be made where a regular file stands in the path: the
// tests run as root in CI, who may write where permission bits say not, but
// not into a file.
struct BlockedCase {
  const char* name;
  const char* file;  // a regular file, below the test's folder
};

void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }

class SerialCounterBlockedTest
    : public SerialCounterTest,
      public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(SerialCounterBlockedTest, RefusesToStart) {
  // Makes the folders above the blocking file and no more. For "lumovar710" that is the test's own
  // folder, which is there already; for "lumovar710/serials" it is lumovar710.
  std::filesystem::create_directories(
      std::filesystem::path(dir_ / GetParam().file).parent_path());
  WriteWholeFile(dir_ / GetParam().file, "in the way");

  const cli::CounterResult opened =
      cli::SerialCounter::Open(Serial("QV000001"));

  EXPECT_FALSE(opened.counter);
  // Both cases expect the serials folder in the text, even where it is the folder above it that is
  // blocked.
  EXPECT_EQ(opened.problem.rfind(
                "cannot create files in folder '" + Folder() + "': ", 0),
            0u)
      << opened.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SerialCounterBlockedTest,
    ::testing::Values(BlockedCase{"DataFolderIsAFile", "lumovar710"},
                      BlockedCase{"SerialsFolderIsAFile",
                                  "lumovar710/serials"}),
    [](const auto& info) { return std::string(info.param.name); });

// A number counts as given only once the file holds the next one. The failed Take must therefore
// neither return QV000002 nor skip it, or the series would get a gap.
TEST_F(SerialCounterTest, AFailedTakeGivesNothingAndTheNextTakeTheSame) {
  cli::CounterResult opened = cli::SerialCounter::Open(Serial("QV000001"));
  ASSERT_TRUE(opened.counter) << opened.problem;
  ASSERT_EQ(opened.counter->Take().serial->Text(), "QV000001");

  // The folder becomes a file between two converters.
  std::filesystem::remove_all(Folder());
  // With a regular file in the folder's place, no path below it can be opened or created, whoever
  // the user is.
  WriteWholeFile(Folder(), "in the way");
  const cli::SerialResult failed = opened.counter->Take();
  EXPECT_FALSE(failed.serial);
  EXPECT_EQ(failed.problem.rfind("cannot write '" + File() + "': ", 0), 0u)
      << failed.problem;

  std::filesystem::remove(Folder());
  // The folder comes back empty, without the file the first Take wrote. The open counter still has
  // to go on with QV000002, so it cannot depend on reading that number back.
  std::filesystem::create_directory(Folder());
  const cli::SerialResult retried = opened.counter->Take();
  ASSERT_TRUE(retried.serial) << retried.problem;
  EXPECT_EQ(retried.serial->Text(), "QV000002");
  EXPECT_EQ(ReadWholeFile(File()), "QV000003\n");
}

// A process that takes a number and then ends at once, without returning
// from anything: its exit or a kill must not let the number be given again.
struct EndCase {
  const char* name;
  // Neither way runs destructors or exit handlers, so whatever protects the number has to be on
  // disk by the time Take returns.
  bool killed;  // SIGKILL; else _exit
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class SerialCounterKillTest : public SerialCounterTest,
                              public ::testing::WithParamInterface<EndCase> {};

TEST_P(SerialCounterKillTest, TheNextStartGoesOnAfterTheChildsNumber) {
  // The parent takes QV000001 first, so the child's number is QV000002 and the last run's
  // QV000003. A number lost by the child's end would show as QV000002 given again.
  ASSERT_EQ(Run("QV000001", 1), std::vector<std::string>{"QV000001"});
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves only through _exit or the signal: if it returned, it would go on running the
  // parent's tests. It uses no assertions, as their failures would stay in its own process; exit
  // code 1 reports a failed step instead.
  if (child == 0) {
    close(pipe_ends[0]);
    cli::CounterResult opened = cli::SerialCounter::Open(Serial("QV000001"));
    if (!opened.counter) _exit(1);
    const cli::SerialResult taken = opened.counter->Take();
    if (!taken.serial) _exit(1);
    const std::string text = taken.serial->Text();
    // Sent before the process ends, and the bytes stay in the pipe after the writer is gone, so
    // the parent can learn the number even from a killed child.
    if (write(pipe_ends[1], text.data(), text.size()) < 0) _exit(1);
    if (GetParam().killed) kill(getpid(), SIGKILL);
    _exit(0);
  }
  // While the parent kept its own write end, the read below would wait forever on a child that
  // ended without writing.
  close(pipe_ends[1]);
  char text[32] = {};
  // One byte less than the zeroed buffer, so the text always ends in a null for the string
  // comparison.
  const ssize_t got = read(pipe_ends[0], text, sizeof text - 1);
  close(pipe_ends[0]);
  int status = 0;
  // Waits until the child is really gone, so the run at the end is a start after its death and not
  // beside it.
  ASSERT_EQ(waitpid(child, &status, 0), child);

  if (GetParam().killed) {
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  } else {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ASSERT_GT(got, 0);
  EXPECT_STREQ(text, "QV000002");
  EXPECT_EQ(Run("QV000001", 1), std::vector<std::string>{"QV000003"});
}

INSTANTIATE_TEST_SUITE_P(Ends, SerialCounterKillTest,
                         ::testing::Values(EndCase{"Exit", false},
                                           EndCase{"Kill", true}),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// Several lines on one counter at once, each a process of its own that
// takes many numbers as fast as it can: all start together (a pipe that
// none can read from until the test closes it), and each sends what it was
// given in one write at its end.
class SerialCounterSharedTest : public SerialCounterTest,
                                public ::testing::WithParamInterface<int> {};

TEST_P(SerialCounterSharedTest, NoNumberIsGivenTwice) {
  // 200 serials of 8 characters and a line end make 1800 bytes for each child. That is below the
  // 4096 bytes Linux writes to a pipe in one piece, so the children's lists cannot mix within a
  // line.
  constexpr int kEach = 200;
  const int takers = GetParam();
  int start[2];
  int given[2];
  ASSERT_EQ(pipe(start), 0);
  ASSERT_EQ(pipe(given), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < takers; ++i) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Every child has to drop its inherited write end of the start pipe. A single one left open,
      // even its own, would keep the read below from ever seeing the end.
      close(start[1]);
      close(given[0]);
      char go;
      // Nothing is ever written to this pipe: the read returns 0 once the last write end is
      // closed, and any other result is an error. Open comes after it, so the opens compete as
      // well as the takes.
      if (read(start[0], &go, 1) != 0) _exit(1);
      cli::CounterResult opened = cli::SerialCounter::Open(Serial("QV000001"));
      if (!opened.counter) _exit(1);
      std::string texts;
      for (int n = 0; n < kEach; ++n) {
        const cli::SerialResult taken = opened.counter->Take();
        if (!taken.serial) _exit(1);
        texts += taken.serial->Text() + "\n";
      }
      const bool sent = write(given[1], texts.data(), texts.size()) ==
                        static_cast<ssize_t>(texts.size());
      _exit(sent ? 0 : 1);
    }
    children.push_back(child);
  }
  close(start[0]);
  // Without this the parent would itself count as a writer, and the loop below would never reach
  // the end of the data.
  close(given[1]);
  close(start[1]);  // all go

  std::string texts;
  char chunk[4096];
  // Reads until the last child has closed its end, and only then waits for them: a child blocked
  // on a full pipe would never exit.
  for (ssize_t got; (got = read(given[0], chunk, sizeof chunk)) > 0;) {
    texts.append(chunk, static_cast<std::size_t>(got));
  }
  close(given[0]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An EXPECT, so that one failed child does not keep the others from being waited for.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::set<std::string> unique;
  std::istringstream lines(texts);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_TRUE(unique.insert(line).second) << line << " was given twice";
  }
  // A duplicate shows in the set, a missing number here. With the file's next number the two also
  // rule out gaps: two lines take 400, all different, and leave QV000401; four leave QV000801.
  EXPECT_EQ(count, takers * kEach);
  char next[16];
  std::snprintf(next, sizeof next, "QV%06d\n", 1 + takers * kEach);
  EXPECT_EQ(ReadWholeFile(File()), next);
}

INSTANTIATE_TEST_SUITE_P(Takers, SerialCounterSharedTest,
                         ::testing::Values(2, 4), [](const auto& info) {
                           return std::to_string(info.param) + "Lines";
                         });

// What stands where the counter or its lock should be is refused at once,
// and stays: a FIFO is never waited on, a device never written.
struct CounterSpecialCase {
  const char* name;
  // The blocked name, either the counter or its lock; the other of the two does not exist when
  // Open is called.
  const char* file;  // in the serials folder
  Special kind;
  std::string problem_holds;  // "{file}" stands for its path
};

void PrintTo(const CounterSpecialCase& c, std::ostream* os) { *os << c.name; }

class SerialCounterSpecialTest
    : public SerialCounterTest,
      public ::testing::WithParamInterface<CounterSpecialCase> {};

TEST_P(SerialCounterSpecialTest, RefusesToStart) {
  const CounterSpecialCase& c = GetParam();
  std::filesystem::create_directories(Folder());
  const std::string path = Folder() + "/" + c.file;
  // Some systems or users cannot make a kind, a device node for one, which needs privileges; the
  // case is then skipped, not failed.
  if (!MakeSpecial(c.kind, path)) GTEST_SKIP() << "cannot be made here";
  // Taken before Open and compared at the end, to show that the refused file was not replaced by a
  // regular one. For a link it is the type of the link itself.
  const mode_t type = TypeAt(path);
  const WaitGuard guard;

  const cli::CounterResult opened =
      cli::SerialCounter::Open(Serial("QV000001"));

  EXPECT_FALSE(opened.counter);
  std::string expected = c.problem_holds;
  // 6 is the length of "{file}". Each case has to contain it: without it find returns npos and
  // replace throws.
  expected.replace(expected.find("{file}"), 6, path);
  // Looked for anywhere in the problem, since the cases give only the part that names the file and
  // its kind, and other text may stand around it.
  EXPECT_NE(opened.problem.find(expected), std::string::npos) << opened.problem;
  EXPECT_EQ(TypeAt(path), type);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SerialCounterSpecialTest,
    ::testing::Values(
        CounterSpecialCase{"CounterIsAFifo", "QV.next", Special::Fifo,
                           "cannot read counter file '{file}': it is a FIFO"},
        CounterSpecialCase{"CounterIsADevice", "QV.next", Special::Device,
                           "cannot read counter file '{file}': it is a "
                           "device"},
        CounterSpecialCase{"CounterLinksToADevice", "QV.next",
                           Special::LinkToDevice,
                           "cannot read counter file '{file}': it is a "
                           "device"},
        CounterSpecialCase{"LockIsAFifo", "QV.lock", Special::Fifo,
                           "its lock '{file}' cannot be taken: it is a FIFO"},
        CounterSpecialCase{"LockIsAFolder", "QV.lock", Special::Folder,
                           "its lock '{file}' cannot be taken: it is a "
                           "directory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

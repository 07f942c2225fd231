// SPDX-License-Identifier: MIT
// The bench's journal: an entry read back as it was written, whatever its
// text holds; one line at a time keeps it; what stands in it that is not an
// entry (a FIFO, a folder, a cut file, a link) is named and never opened
// or waited on.
#include "bench_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/companion_in_process.h"

namespace {

using cli::BenchJournal;
using cli::JournalEntry;

// Each test gets its own data home, so it starts with an empty journal. Tests that plant files by
// path rely on Folder() naming the same folder that BenchJournal::Open picks.
class BenchJournalTest : public ::testing::Test {
 protected:
  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
  // callers must check the pointer themselves before using it.
  std::unique_ptr<BenchJournal> Open() {
    std::string problem;
    auto journal = BenchJournal::Open(problem);
    EXPECT_TRUE(journal) << problem;
    return journal;
  }

  std::string Folder() const { return home_.path() + "/lumovar710/journal"; }

  companion::DataHome home_;
};

// Builds the same entry for the same run id, so a test can call it again to get the expected
// values.
JournalEntry Entry(const std::string& run_id) {
  JournalEntry entry;
  entry.series = "QV";
  entry.serial = "QV000017";
  entry.finished = true;
  entry.record.run_id = run_id;
  entry.record.place = "1-1.4";
  // A real newline, a backslash followed by the letter n, a carriage return and an equals sign:
  // reading back must tell the first two apart and not split the value at the others.
  entry.record.old_serial = "line one\nline two\\n\r=cmd|' /C calc'!A0";
  entry.record.cause = "";
  entry.record.outcome = "NOTHING ERASED";
  entry.record.started_at = "2026-12-18T10:00:00+0100";
  return entry;
}

TEST_F(BenchJournalTest, AnEntryReadsBackAsItWasKeptAndIsForgotten) {
  auto journal = Open();
  ASSERT_TRUE(journal);
  const std::string id = cli::NewRunId();
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(id.size(), 32u);
  EXPECT_NE(id, cli::NewRunId());
  // An empty string from Keep means the entry was kept.
  ASSERT_EQ(journal->Keep(Entry(id)), "");
  std::vector<std::string> problems;
  const std::vector<JournalEntry> entries = journal->Entries(problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(entries.size(), 1u);
  const JournalEntry expected = Entry(id);
  EXPECT_EQ(entries[0].series, expected.series);
  EXPECT_EQ(entries[0].serial, expected.serial);
  EXPECT_TRUE(entries[0].finished);
  EXPECT_EQ(entries[0].record.old_serial, expected.record.old_serial);
  EXPECT_EQ(entries[0].record.place, expected.record.place);
  EXPECT_EQ(entries[0].record.outcome, expected.record.outcome);
  EXPECT_EQ(entries[0].record.started_at, expected.record.started_at);
  journal->Forget(id);
  EXPECT_TRUE(journal->Entries(problems).empty());
}

TEST_F(BenchJournalTest, OneLineAtATimeKeepsIt) {
  auto journal = Open();
  ASSERT_TRUE(journal);
  // The child asks for the journal while the parent still holds it open.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string problem;
    // The message is checked too, so that a failure for some other reason does not pass as the
    // refusal.
    const bool refused = !BenchJournal::Open(problem) &&
                         problem.find("another line") != std::string::npos;
    // A gtest failure in the child would not reach the parent, so the result travels as the exit
    // status; _exit also keeps the child from running on into the remaining tests.
    _exit(refused ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Each kind of thing that may stand where an entry is looked for.
struct Planted {
  const char* name;
  void (*plant)(const std::string& path);
};

void PrintTo(const Planted& p, std::ostream* out) { *out << p.name; }

// Takes WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test base.
class PlantedEntryTest : public BenchJournalTest,
                         public ::testing::WithParamInterface<Planted> {};

// A sound entry lies beside the planted one: it must still be returned, with exactly one problem
// naming the planted path.
TEST_P(PlantedEntryTest, IsNamedAndLeftWhereItIs) {
  auto journal = Open();
  ASSERT_TRUE(journal);
  const std::string id = cli::NewRunId();
  ASSERT_EQ(journal->Keep(Entry(id)), "");
  // Shaped like a real entry's name, 32 hex digits and .run.
  const std::string path = Folder() + "/" + std::string(32, 'a') + ".run";
  GetParam().plant(path);
  std::vector<std::string> problems;
  const std::vector<JournalEntry> entries = journal->Entries(problems);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].record.run_id, id);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(path), std::string::npos) << problems[0];
  // symlink_status looks at the link itself; a plain exists(path) would follow LinkToNothing and
  // report it gone.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

// Opening a FIFO to read normally blocks until a writer comes, so a journal that opened it would
// hang here.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PlantedEntryTest,
    ::testing::Values(
        Planted{"Fifo", [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
        Planted{"Folder", [](const std::string& p) { mkdir(p.c_str(), 0700); }},
        Planted{"CutShort",
                [](const std::string& p) { std::ofstream(p) << "seri"; }},
        Planted{"AnotherRunsEntry",
                [](const std::string& p) {
                  // The file is named for run aaa... but its text says bbb..., so name and content
                  // disagree.
                  std::ofstream(p) << "run_id=" << std::string(32, 'b') << "\n";
                }},
        Planted{"LinkToNothing",
                [](const std::string& p) {
                  std::filesystem::create_symlink("/nonexistent", p);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// SPDX-License-Identifier: MIT
// The bench's journal of its runs on the factory database: a file for each
// run, journal/<run id>.run in the companion's folder, on the disk before
// the run first asks the database for a serial and again whenever the run
// learns more, removed once the database holds the run's record. What a
// crash, a kill or a lost server leaves there is sent at the next start.
// One line at a time keeps a folder's journal (journal.lock).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "factory_calls.h"
#include "file_system.h"

namespace cli {

struct JournalEntry {
  std::string series;
  std::string serial;  // once the database gave one
  bool finished = false;
  RunRecord record;  // its run_id always; the rest once finished
};

// A new run's id: 128 random bits as 32 hexadecimal digits, so that no two
// benches ever make the same one.
std::string NewRunId();

class BenchJournal {
 public:
  // The journal of this user's companion folder, locked for this process;
  // nothing, and why, when another line keeps it or it cannot be made.
  static std::unique_ptr<BenchJournal> Open(std::string& problem);

  // Every run the journal holds; a file it cannot read is named in
  // `problems` and left where it is.
  std::vector<JournalEntry> Entries(std::vector<std::string>& problems) const;

  // Puts `entry` on the disk, replacing what it held of the same run.
  std::string Keep(const JournalEntry& entry) const;

  // Forgets the run whose record the database now holds.
  void Forget(const std::string& run_id) const;

  const std::string& Folder() const { return folder_; }

 private:
  explicit BenchJournal(std::string folder) : folder_(std::move(folder)) {}

  std::string folder_;
  platform::FileLock lock_;
};

}  // namespace cli

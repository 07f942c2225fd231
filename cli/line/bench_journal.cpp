// SPDX-License-Identifier: MIT
#include "bench_journal.h"

#include <cstdio>
#include <random>
#include <utility>

#include "data_directory.h"
#include "durable_file.h"

namespace cli {
namespace {

constexpr char kSuffix[] = ".run";
constexpr std::size_t kLargestEntry = 64 * 1024;

// Each field is a line "name=value"; a value's backslashes and line ends
// are escaped, so a cause or a converter's serial stays one line.
std::string Escaped(const std::string& value) {
  std::string out;
  for (const char c : value) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// Undoes Escaped from left to right, taking each backslash together with the character after it,
// so an escaped backslash followed by "n" does not turn into a line end. An unknown escape gives
// its second character, and a lone backslash at the end stays.
std::string Unescaped(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      out += value[i];
    }
  }
  return out;
}

// The fields in the order they are written; each names where it lives.
struct Field {
  const char* name;
  // Exactly one of the two pointers is set in each row; FieldOf takes `entry` when it is set and
  // otherwise follows `record`.
  std::string JournalEntry::*entry;
  std::string RunRecord::*record;
};

// Text and Parsed both walk this table, so a new text field needs only a row here. The names are
// the file format: after a rename, entries already on disk lose that field, or are refused if it
// is run_id.
constexpr Field kFields[] = {
    {"run_id", nullptr, &RunRecord::run_id},
    {"series", &JournalEntry::series, nullptr},
    {"serial", &JournalEntry::serial, nullptr},
    {"started_at", nullptr, &RunRecord::started_at},
    {"place", nullptr, &RunRecord::place},
    {"chip_kind", nullptr, &RunRecord::chip_kind},
    {"chip_id", nullptr, &RunRecord::chip_id},
    {"old_serial", nullptr, &RunRecord::old_serial},
    {"outcome", nullptr, &RunRecord::outcome},
    {"cause", nullptr, &RunRecord::cause},
    {"finished_at", nullptr, &RunRecord::finished_at},
};

// Serves both directions: Text passes a const entry and gets a const reference, Parsed a writable
// one to assign through.
template <typename Entry>
auto& FieldOf(Entry& entry, const Field& field) {
  return field.entry ? entry.*field.entry : entry.record.*field.record;
}

std::string Text(const JournalEntry& entry) {
  std::string text;
  for (const Field& field : kFields) {
    text +=
        std::string(field.name) + "=" + Escaped(FieldOf(entry, field)) + "\n";
  }
  // Not in the table because it is a bool. Coming last, it is missing from a text that was cut
  // short, which then reads back as unfinished.
  text += std::string("finished=") + (entry.finished ? "1" : "0") + "\n";
  return text;
}

// Accepts just the form NewRunId makes, lowercase digits included.
bool IsRunId(const std::string& text) {
  if (text.size() != 32) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// An entry read back; nothing when the text lacks a run id, as a file cut
// short by a crash before its first flush would.
std::optional<JournalEntry> Parsed(const std::string& text) {
  // Fields absent from the text stay empty, unknown names are skipped, and the last of a repeated
  // name wins.
  JournalEntry entry;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // Only the first "=" splits the line, so "cause=a=b" gives the value "a=b".
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const std::string value = Unescaped(line.substr(equals + 1));
    if (name == "finished") entry.finished = value == "1";
    for (const Field& field : kFields) {
      if (name == field.name) FieldOf(entry, field) = value;
    }
  }
  if (!IsRunId(entry.record.run_id)) return std::nullopt;
  return entry;
}

}  // namespace

std::string NewRunId() {
  std::random_device random;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    // Zero padding keeps each part eight digits wide, 0x1f becoming "0000001f", so four parts
    // always make the 32 that IsRunId demands.
    std::snprintf(part, sizeof part, "%08x",
                  static_cast<unsigned>(random() & 0xFFFFFFFFu));
    id += part;
  }
  return id;
}

std::unique_ptr<BenchJournal> BenchJournal::Open(std::string& problem) {
  // Qualified because inside the class the plain name means the member function Folder().
  const cli::Folder folder = JournalDirectory();
  if (!folder.problem.empty()) {
    problem = folder.problem;
    return nullptr;
  }
  // The folder has to exist before the lock, since the lock file lies in it. This also leaves
  // `problem` empty when Open succeeds.
  problem = MakeDirectories(folder.path);
  if (!problem.empty()) return nullptr;
  std::unique_ptr<BenchJournal> journal(new BenchJournal(folder.path));
  bool busy = false;
  const std::string lock = platform::JoinPath(folder.path, "journal.lock");
  const std::string reason = journal->lock_.TryTake(lock, busy);
  // Looked at before the reason, so a lock held elsewhere gets its own message whatever reason
  // comes with it.
  if (busy) {
    problem = "another line on this machine keeps the journal in '" +
              folder.path + "'";
    return nullptr;
  }
  if (!reason.empty()) {
    problem = "cannot lock '" + lock + "': " + reason;
    return nullptr;
  }
  return journal;
}

std::vector<JournalEntry> BenchJournal::Entries(
    std::vector<std::string>& problems) const {
  std::vector<JournalEntry> entries;
  std::string problem;
  for (const std::string& name :
       platform::FileNamesEndingIn(folder_, kSuffix, problem)) {
    const std::string path = platform::JoinPath(folder_, name);
    const platform::FileBytes read =
        platform::ReadRegularFile(path, kLargestEntry);
    std::optional<JournalEntry> entry;
    if (read.file.kind == platform::FileKind::Regular) {
      entry = Parsed(std::string(read.bytes.begin(), read.bytes.end()));
    }
    // The name must match the id inside because Keep and Forget build their path from the id. A
    // copy under another name would otherwise be sent, and Forget would then remove a different
    // file.
    if (entry && name == entry->record.run_id + kSuffix) {
      entries.push_back(std::move(*entry));
    } else {
      problems.push_back("the journal's '" + path + "' is not a run's entry");
    }
  }
  // A failed listing is told after the loop, so whatever names it did give are still used.
  if (!problem.empty()) {
    problems.push_back("cannot read '" + folder_ + "': " + problem);
  }
  return entries;
}

// The path depends on the run id alone, so keeping a run a second time, as Record does after
// BeginRun, replaces its first entry.
std::string BenchJournal::Keep(const JournalEntry& entry) const {
  const std::string text = Text(entry);
  return WriteFileDurably(
      platform::JoinPath(folder_, entry.record.run_id + kSuffix),
      {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Call this only once the database has answered for the run, as this file may be the only other
// copy of its record. No failure is reported; an entry left behind is read and sent again at the
// next start.
void BenchJournal::Forget(const std::string& run_id) const {
  platform::RemoveFile(platform::JoinPath(folder_, run_id + kSuffix));
}

}  // namespace cli

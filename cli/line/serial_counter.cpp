// SPDX-License-Identifier: MIT
#include "serial_counter.h"

#include <cstring>

#include "data_directory.h"
#include "durable_file.h"
#include "lock_wait.h"

namespace cli {
namespace {

constexpr char kUsedUp[] = "none after ";

struct FileText {
  bool exists;
  std::string text;
  std::string problem;
};

// A counter file is one short line; more than this is not one.
FileText ReadCounterFile(const std::string& path) {
  constexpr std::size_t kLongest = 256;
  const platform::FileBytes read =
      platform::ReadRegularFile(path, kLongest + 1);
  if (read.file.kind == platform::FileKind::Missing &&
      read.file.problem.empty()) {
    return {false, {}, {}};
  }
  std::string reason = read.file.problem;
  if (reason.empty()) reason = NotWritableReason(read.file);
  if (!reason.empty()) {
    return {true, {}, "cannot read counter file '" + path + "': " + reason};
  }
  return {true, std::string(read.bytes.begin(), read.bytes.end()), {}};
}

// The file's line without its line end (\n, or \r\n from an editor).
std::string_view Line(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  return text;
}

std::optional<SerialNumber> SameSeries(std::string_view text,
                                       const SerialNumber& first) {
  const SerialResult read = SerialNumber::Parse(text);
  if (!read.serial || !read.serial->SameSeries(first)) return {};
  return read.serial;
}

}  // namespace

CounterResult SerialCounter::Open(
    const SerialNumber& first, const std::string& log,
    const std::function<void(const std::string&)>& waiting) {
  const Folder folder = SerialsDirectory();
  if (!folder.problem.empty()) return {{}, folder.problem};
  if (std::string problem = MakeDirectories(folder.path); !problem.empty()) {
    return {{}, problem};
  }
  SerialCounter counter(platform::JoinPath(folder.path, first.Prefix()),
                        State{first, false}, log);
  // Only a line's Open makes the lock file, and it writes the counter
  // before it lets go: one that stands without a counter saw a counter
  // removed.
  const bool counted_before =
      platform::Examine(counter.lock_file_).kind != platform::FileKind::Missing;
  platform::FileLock lock;
  bool stopped = false;
  if (std::string problem = counter.Lock(lock, nullptr, stopped, waiting);
      !problem.empty()) {
    return {{}, problem};
  }
  if (std::string problem = counter.CatchUp(counted_before); !problem.empty()) {
    return {{}, problem};
  }
  if (counter.state_.used_up) return {{}, counter.UsedUp()};
  if (std::string problem = counter.Write(counter.state_); !problem.empty()) {
    return {{}, problem};
  }
  return {std::move(counter), {}};
}

// Under the lock, from reading the file to writing the successor: two lines
// on one counter then never give the same number.
SerialResult SerialCounter::Take(const platform::FileLock* held) {
  if (state_.used_up) return {{}, UsedUp()};
  platform::FileLock lock;
  bool stopped = false;
  if (std::string problem = held ? std::string() : Lock(lock, nullptr, stopped);
      !problem.empty()) {
    return {{}, problem};
  }
  // A file removed since the line started is written again from the
  // line's own number, which is past every number it gave.
  if (std::string problem = CatchUp(); !problem.empty()) return {{}, problem};
  if (state_.used_up) return {{}, UsedUp()};
  const SerialResult following = state_.current.Next();
  const State after = following.serial ? State{*following.serial, false}
                                       : State{state_.current, true};
  if (std::string problem = Write(after); !problem.empty()) {
    return {{}, problem};
  }
  const SerialNumber given = state_.current;
  state_ = after;
  return {given, {}};
}

std::string SerialCounter::Lock(
    platform::FileLock& lock, bool (*stop)(), bool& stopped,
    const std::function<void(const std::string&)>& waiting) const {
  std::string reason = NotWritableReason(platform::Examine(lock_file_));
  if (reason.empty()) {
    const auto busy = [&] {
      if (!waiting) return;
      waiting("waiting up to " + std::to_string(kLockWaitLimit.count()) +
              " seconds for the serial counter '" + file_ +
              "', whose lock another program holds");
    };
    const LockTaken taken = TakeLockWaiting(lock, lock_file_, stop, busy);
    stopped = taken.state == LockWait::Stopped;
    switch (taken.state) {
      case LockWait::Held:
        return {};
      case LockWait::Stopped:
        return "stopped while waiting for the serial counter '" + file_ +
               "' (its lock '" + lock_file_ + "' is held by another program)";
      case LockWait::TimedOut:
        return "the serial counter '" + file_ + "' is in use: its lock '" +
               lock_file_ + "' was held by another program for " +
               std::to_string(kLockWaitLimit.count()) + " seconds";
      case LockWait::Failed:
        reason = taken.reason;
        break;
    }
  }
  return "cannot write '" + file_ + "': its lock '" + lock_file_ +
         "' cannot be taken: " + reason;
}

std::string SerialCounter::CatchUp(bool counted_before) {
  const FileText read = ReadCounterFile(file_);
  if (!read.problem.empty()) return read.problem;
  if (!read.exists) return Missing(counted_before);
  const SerialNumber& ours = state_.current;
  const std::string_view line = Line(read.text);
  const bool used_up = line.starts_with(kUsedUp);
  const std::optional<SerialNumber> number =
      SameSeries(used_up ? line.substr(std::strlen(kUsedUp)) : line, ours);
  if (!number || (used_up && number->Next().serial)) return Damaged();
  if (used_up || ours < *number) state_ = State{*number, used_up};
  return {};
}

// Removing the file would not start the series again (Missing), so the
// way on is the number after the records' last, or the file corrected.
std::string SerialCounter::Damaged() const {
  const SerialNumber& ours = state_.current;
  const std::string damaged =
      "counter file '" + file_ + "' holds no serial number of '" +
      ours.Prefix() + "' with " + std::to_string(ours.Width()) + " digits";
  const SeriesRecord record = LastInLog(ours, log_);
  if (!record.last) {
    return damaged + "; correct it: write the next number to give into it";
  }
  return damaged + "; " + GoOnAfter(record) + ", after removing it";
}

// A line that went on from the first number again would give numbers that
// are on converters already.
std::string SerialCounter::Missing(bool counted_before) const {
  const SeriesRecord record = LastInLog(state_.current, log_);
  if (record.last && state_.current <= *record.last) {
    return "counter file '" + file_ + "' is missing, but " + GoOnAfter(record);
  }
  if (!counted_before || record.last) return {};
  return "counter file '" + file_ + "' is missing, but its lock '" +
         lock_file_ + "' shows that the series was counted here, and no log " +
         "holds its last serial: write the next number to give into it";
}

std::optional<SerialNumber> SerialCounter::Next() const {
  if (state_.used_up) return {};
  return state_.current;
}

std::string SerialCounter::Write(const State& state) const {
  const std::string line =
      (state.used_up ? kUsedUp : "") + state.current.Text() + "\n";
  return WriteFileDurably(
      file_, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
}

std::string SerialCounter::UsedUp() const {
  return "the serial numbers of '" + state_.current.Prefix() + "' with " +
         std::to_string(state_.current.Width()) +
         " digits are used up: " + state_.current.Text() +
         " was the last (counter file '" + file_ + "')";
}

}  // namespace cli

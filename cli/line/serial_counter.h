// SPDX-License-Identifier: MIT
// The counter of a production line's serial numbers: the file
// serials/<prefix>.next in the companion's folder holds the next number to
// give, as text and a newline, or "none after <last>" once the last of its
// width has been given. The file is written before a number is handed out,
// so a restart, even after a kill or a power cut, never gives one twice.
// Each number is taken under the lock of serials/<prefix>.lock, a file that
// is never replaced (the counter file is, whole, by each write): the file is
// read again under it, so lines that share a counter share its numbers.
// A counter that is damaged, or missing where the series was counted before
// (its lock file stands, or the line's log holds its numbers), is refused
// with the last serial the records hold and how to go on after it, rather
// than started again at a number already given.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "file_system.h"
#include "serial_numbers.h"
#include "series_records.h"

namespace cli {

struct CounterResult;

class SerialCounter {
 public:
  // The counter of `first`'s prefix, its folder made if missing. The next
  // number is `first`, or the file's when that is larger: a restart with
  // the same command line goes on where the last run stopped. A file that
  // holds anything but a number of the same prefix and width is a problem,
  // and stays as it is. Before returning, the counter writes the next number
  // back to its file, so a counter that opens can be written, and a problem
  // here means a production line should not start. `log`, when not empty,
  // is the line's log, read for the last number given when the file is
  // damaged or missing; a wait for the lock is told to `waiting` as Lock
  // tells it.
  static CounterResult Open(
      const SerialNumber& first, const std::string& log = {},
      const std::function<void(const std::string&)>& waiting = {});

  // Holds the counter's lock in `lock` for this process, waiting while
  // another holds it, at most kLockWaitLimit and no longer once `stop`
  // (when given) says so, `stopped` then set: a problem line when it is not
  // held. A wait is told to `waiting` (when given) as it begins, in a line.
  std::string Lock(
      platform::FileLock& lock, bool (*stop)(), bool& stopped,
      const std::function<void(const std::string&)>& waiting = {}) const;

  // The number to give now (the file's, read again under the lock, when
  // another line has gone further), once its successor is on the disk; a
  // problem line, and nothing given, when the file cannot be written or the
  // numbers are used up. Under `held` when given (Lock), else under a lock
  // of its own.
  SerialResult Take(const platform::FileLock* held = nullptr);

  // What Take gives next unless another line on the counter takes it
  // first; none once the last has been given.
  std::optional<SerialNumber> Next() const;

  const std::string& File() const { return file_; }

 private:
  // `current` is the next number, or the last one given when `used_up`.
  struct State {
    SerialNumber current;
    bool used_up;
  };

  // `stem`: the counter's files without their extensions.
  SerialCounter(const std::string& stem, State state, std::string log)
      : file_(stem + ".next"),
        lock_file_(stem + ".lock"),
        log_(std::move(log)),
        state_(std::move(state)) {}

  // Goes on from the file's number when it is further on than ours; a
  // missing file is refused when the log holds one of its numbers that is
  // not below ours, or, with no such number in the log, `counted_before`
  // says its lock stood before this process came.
  std::string CatchUp(bool counted_before = false);
  std::string Damaged() const;
  std::string Missing(bool counted_before) const;
  std::string Write(const State& state) const;
  std::string UsedUp() const;

  std::string file_;
  std::string lock_file_;
  std::string log_;
  State state_;
};

struct CounterResult {
  std::optional<SerialCounter> counter;
  std::string problem;  // one line, when there is no counter
};

}  // namespace cli

// SPDX-License-Identifier: MIT
// The counter of a production line's serial numbers: the file
// serials/<prefix>.next in the companion's folder holds the next number to
// give, as text and a newline, or "none after <last>" once the last of its
// width has been given. The file is written before a number is handed out,
// so a restart, even after a kill or a power cut, never gives one twice.
// Each number is taken under the lock of serials/<prefix>.lock, a file that
// is never replaced (the counter file is, whole, by each write): the file is
// read again under it, so lines that share a counter share its numbers.
#pragma once

#include <optional>
#include <string>

#include "file_system.h"
#include "serial_numbers.h"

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
  // here means a production line should not start.
  static CounterResult Open(const SerialNumber& first);

  // The number to give now (the file's, read again under the lock, when
  // another line has gone further), once its successor is on the disk; a
  // problem
  // line, and nothing given, when the file cannot be written or the
  // numbers are used up.
  SerialResult Take();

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
  SerialCounter(const std::string& stem, State state)
      : file_(stem + ".next"),
        lock_file_(stem + ".lock"),
        state_(std::move(state)) {}

  // Waits until this process alone holds the counter.
  std::string Lock(platform::FileLock& lock) const;
  // Goes on from the file's number when it is further on than ours.
  std::string CatchUp();
  std::string Write(const State& state) const;
  std::string UsedUp() const;

  std::string file_;
  std::string lock_file_;
  State state_;
};

struct CounterResult {
  std::optional<SerialCounter> counter;
  std::string problem;  // one line, when there is no counter
};

}  // namespace cli

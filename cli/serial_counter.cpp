// SPDX-License-Identifier: MIT
#include "serial_counter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data_directory.h"
#include "durable_file.h"

namespace cli {
namespace {

// Marks a series whose last number has been given: the file then reads "none after QV999999" in
// place of the next number. Its spaces keep it from passing as a serial, since Parse refuses them.
constexpr char kUsedUp[] = "none after ";

struct FileText {
  bool exists;
  std::string text;
  std::string problem;
};

// A counter file is one short line; more than this is not one.
FileText ReadCounterFile(const std::string& path) {
  constexpr std::size_t kLongest = 256;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    // A missing file is no problem: Open then starts the series at `first`. Any other failure must
    // stop it, or numbers already given could be given again.
    if (errno == ENOENT) return {false, {}, {}};
    return {true,
            {},
            "cannot read counter file '" + path + "': " + std::strerror(errno)};
  }
  char text[kLongest + 1];
  const std::size_t size = std::fread(text, 1, sizeof text, file.get());
  if (std::ferror(file.get())) {
    return {true, {}, "cannot read counter file '" + path + "'"};
  }
  return {true, std::string(text, size), {}};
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
  if (!read.serial || read.serial->Prefix() != first.Prefix() ||
      read.serial->Width() != first.Width()) {
    return {};
  }
  return read.serial;
}

}  // namespace

CounterResult SerialCounter::Open(const SerialNumber& first) {
  const Folder folder = SerialsDirectory();
  if (!folder.problem.empty()) return {{}, folder.problem};
  if (std::string problem = MakeDirectories(folder.path); !problem.empty()) {
    return {{}, problem};
  }
  // Named by the prefix alone, so QV0001 and QV000001 share QV.next, and whichever width comes
  // second is refused below.
  const std::string file =
      platform::JoinPath(folder.path, first.Prefix() + ".next");
  const FileText read = ReadCounterFile(file);
  if (!read.problem.empty()) return {{}, read.problem};

  State state{first, false};
  if (read.exists) {
    const std::string_view line = Line(read.text);
    const bool used_up = line.starts_with(kUsedUp);
    const std::optional<SerialNumber> number =
        SameSeries(used_up ? line.substr(std::strlen(kUsedUp)) : line, first);
    // Only the highest number of a width can be used up: "none after QV000005" is refused because
    // QV000006 would follow it.
    if (!number || (used_up && number->Next().serial)) {
      return {{},
              "counter file '" + file + "' holds no serial number of '" +
                  first.Prefix() + "' with " + std::to_string(first.Width()) +
                  " digits; correct or remove it"};
    }
    // The later of the two wins: with QV000010 in the file, QV000001 as `first` goes on at 10, and
    // QV000020 skips ahead to 20. Comparing digits as text is right here because the widths are
    // equal.
    if (used_up || first < *number) state = State{*number, used_up};
  }
  SerialCounter counter(file, state);
  if (state.used_up) return {{}, counter.UsedUp()};
  // Written even when nothing changed, so that a file that cannot be written stops the start,
  // before Take has given a number.
  if (std::string problem = counter.Write(state); !problem.empty()) {
    return {{}, problem};
  }
  return {std::move(counter), {}};
}

SerialResult SerialCounter::Take() {
  if (state_.used_up) return {{}, UsedUp()};
  const SerialResult following = state_.current.Next();
  const State after = following.serial ? State{*following.serial, false}
                                       : State{state_.current, true};
  // The file moves on before the number is handed out: a stop in between skips a number, while the
  // other order could give it twice. On failure state_ stays as it was, so the next Take tries the
  // same number.
  if (std::string problem = Write(after); !problem.empty()) {
    return {{}, problem};
  }
  const SerialNumber given = state_.current;
  state_ = after;
  return {given, {}};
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

// SPDX-License-Identifier: MIT
#include "converter_link.h"

#include <algorithm>
#include <iterator>

#include "image_transfer.h"
#include "win32_api.h"

namespace lumovar {

// Keeps one converter open in device_ and runs the commands' transfers on it. The constructor
// stores the result of the open in opening_; the other methods don't check it, so callers ask
// Opened() first. Read and Write share device_.Image as their buffer, and each replaces what the
// last one left there.
ConverterLink::ConverterLink(const char* path) : device_(path) {
  opening_.outcome = Outcome::Read;
  if (!device_.Open()) {
    opening_.outcome = Outcome::NotOpened;
    // The error code is taken straight after the failed open, before another platform call can
    // replace it.
    opening_.platform_error = GetLastError();
  }
}

RunReport ConverterLink::Read(EepromImage& image) {
  RunReport report;
  report.outcome = Outcome::Read;
  if (!device_.ReadAll()) report = RejectedIn(Outcome::ReadFailed, device_);
  // The copy is made even after a rejected read, so `image` is filled whatever the outcome.
  std::copy_n(std::begin(device_.Image), image.size(), image.begin());
  return report;
}

RunReport ConverterLink::ReadTwice(EepromImage& image) {
  EepromImage first;
  RunReport report = Read(first);
  if (!report.Succeeded()) return report;
  report = Read(image);
  if (!report.Succeeded()) return report;
  report.differences = WordDifferences(first.data(), image.data());
  // Here `rejected` stays 0, which tells two disagreeing reads from a read the driver refused.
  if (!report.differences.empty()) report.outcome = Outcome::ReadFailed;
  return report;
}

bool ConverterLink::ReadChipId(std::uint32_t& id) {
  std::uint16_t high = 0;
  std::uint16_t low = 0;
  if (!device_.ReadWord(kChipIdWords[0], high) ||
      !device_.ReadWord(kChipIdWords[1], low)) {
    return false;
  }
  // High 0x1234 and low 0x5678 give 0x12345678; on failure `id` keeps its old value.
  id = std::uint32_t{high} << 16 | low;
  return true;
}

RunReport ConverterLink::Write(const EepromImage& image) {
  // Only the EEPROM's bytes go out; the rest of the buffer stays clear so
  // that the read-back compares like with like.
  std::fill(std::begin(device_.Image), std::end(device_.Image), 0);
  std::copy(image.begin(), image.end(), std::begin(device_.Image));
  return EraseWriteVerify(device_);
}

RunReport ConverterLink::Compare(const EepromImage& expected,
                                 EepromImage& read) {
  RunReport report = Read(read);
  // Rejected words read as 0xFFFF and would show up as false differences, so no comparison follows
  // a failed read.
  if (report.outcome == Outcome::ReadFailed) return report;
  report.differences = WordDifferences(expected.data(), read.data());
  report.outcome =
      report.differences.empty() ? Outcome::Matches : Outcome::Differs;
  return report;
}

}  // namespace lumovar

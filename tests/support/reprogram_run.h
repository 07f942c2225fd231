// SPDX-License-Identifier: MIT
// What a reprogramming run is expected to do to a chip, written out
// independently of the code under test, and a run with its outcome.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "emulated_ft_chip.h"
#include "reprogramming.h"
#include "support/eeprom_words.h"
#include "support/factory_words.h"
#include "support/image_bytes.h"
#include "support/lumovar_expected_image.h"

namespace reprogram_run {

using virtual_converter::Eeprom;
using virtual_converter::RequestKind;

// The outcome texts, written out here so that a changed text shows.
inline const std::string kReprogrammedText =
    "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ";
inline const std::string kFindText = "FAILED TO FIND DEVICE";
inline const std::string kOpenText = "FAILED TO OPEN DEVICE";
inline const std::string kEraseText = "FAILED TO ERASE DEVICE";
inline const std::string kWriteText = "FAILED TO WRITE DEVICE";

inline Eeprom ExpectedWords() { return WordsOfImage(ExpectedImage().data()); }

inline Eeprom ErasedWords() {
  Eeprom words;
  words.fill(0xFFFF);
  return words;
}

// One request as the chip saw it: its kind, word index, and the word a write
// carries (0 for the others).
struct Request {
  RequestKind kind;
  std::uint16_t index;
  std::uint16_t value;

  bool operator==(const Request&) const = default;
};

inline void PrintTo(const Request& request, std::ostream* os) {
  static const char* const kNames[] = {"Read",  "Write",      "Erase",
                                       "Other", "SetLatency", "GetLatency"};
  char text[48];
  std::snprintf(text, sizeof text, "%s[%u]=0x%04X",
                kNames[static_cast<int>(request.kind)], request.index,
                request.value);
  *os << text;
}

inline std::vector<Request> Recorded(
    const virtual_converter::EmulatedFtChip& chip) {
  std::vector<Request> requests;
  for (const auto& r : chip.Requests()) {
    requests.push_back({r.kind, r.setup.wIndex, r.setup.wValue});
  }
  return requests;
}

// A successful run: one erase, the 64 words of the new image, then the 64
// read-backs; 129 requests, the fewest that can write and verify the image.
constexpr int kThroughErase = 1;
constexpr int kThroughWrites = 1 + 64;
constexpr int kWholeRun = 1 + 64 + 64;

// The first `count` requests of a successful run that writes `words`.
inline std::vector<Request> RunRequests(int count = kWholeRun,
                                        const Eeprom& words = ExpectedWords()) {
  std::vector<Request> requests = {{RequestKind::Erase, 0, 0}};
  for (std::uint16_t i = 0; i < 64; ++i) {
    requests.push_back({RequestKind::WriteWord, i, words[i]});
  }
  for (std::uint16_t i = 0; i < 64; ++i) {
    requests.push_back({RequestKind::ReadWord, i, 0});
  }
  requests.resize(count);
  return requests;
}

// What the driver adds around the core's requests on a chip: before the
// first write, the latency timer read, set to the unlock value and read
// back (a chip without one stalls the first read, and nothing more is
// tried); at the close, the old latency set again, unless the connection
// had ended before.
struct DriverAround {
  bool latency_timer = true;
  std::uint8_t old_latency = 16;  // the power-on value
  bool set_back = true;
};

inline std::vector<Request> SeenByChip(std::vector<Request> eeprom,
                                       const DriverAround& driver = {}) {
  const auto first_write = std::find_if(
      eeprom.begin(), eeprom.end(),
      [](const Request& r) { return r.kind == RequestKind::WriteWord; });
  if (first_write == eeprom.end()) return eeprom;
  std::vector<Request> unlock = {{RequestKind::GetLatencyTimer, 0, 0}};
  if (driver.latency_timer) {
    unlock.push_back({RequestKind::SetLatencyTimer, 0, 0x77});
    unlock.push_back({RequestKind::GetLatencyTimer, 0, 0});
  }
  eeprom.insert(first_write, unlock.begin(), unlock.end());
  if (driver.latency_timer && driver.set_back) {
    eeprom.push_back({RequestKind::SetLatencyTimer, 0, driver.old_latency});
  }
  return eeprom;
}

// The transfers on the bus up to the first `count` requests of a
// successful run: those and the unlock's before the first write.
inline int TransfersThrough(int count) {
  return static_cast<int>(
      SeenByChip(RunRequests(count), {.set_back = false}).size());
}

// What the chip holds after answering the first `answered` requests of a
// run on a chip that held `before`.
inline Eeprom AfterRequests(int answered, const Eeprom& before) {
  if (answered == 0) return before;
  Eeprom words = ErasedWords();
  for (int i = 0; i < answered - 1 && i < 64; ++i)
    words[i] = ExpectedWords()[i];
  return words;
}

// What a run reports: its outcome, the platform's error code, how many
// requests of the failing step were rejected from which word on, and the
// words that read back differently.
inline lumovar::RunReport Report(
    lumovar::Outcome outcome, DWORD error = 0, std::uint32_t rejected = 0,
    std::uint32_t first_word = 0,
    std::vector<lumovar::WordDifference> differences = {}) {
  lumovar::RunReport report;
  report.outcome = outcome;
  report.platform_error = error;
  report.rejected = rejected;
  report.first_rejected_word = first_word;
  report.differences = std::move(differences);
  return report;
}

// The read-back of a run whose reads from word `first` on were rejected:
// each such word counts as 0xFFFF, which differs wherever the image is not.
inline std::vector<lumovar::WordDifference> UnreadFrom(std::uint32_t first) {
  std::vector<lumovar::WordDifference> differences;
  for (std::uint32_t i = first; i < 64; ++i) {
    if (ExpectedWords()[i] != 0xFFFF) {
      differences.push_back({i, ExpectedWords()[i], 0xFFFF});
    }
  }
  return differences;
}

// A fault of the chip itself, which both the virtual bus and the emulated
// usbfs node can carry, with what the run then reports and leaves behind.
struct ChipFault {
  std::string name;
  std::function<void(virtual_converter::EmulatedFtChip&)> fault;
  std::string text;
  lumovar::RunReport report;
  std::vector<Request> requests;
  Eeprom eeprom_afterwards;
};

// The erase rejected, and at each of `words`: its write rejected, its
// read-back failing, and either of its bytes reading back different. The
// virtual bus takes every word; slower paths a few.
inline std::vector<ChipFault> ChipFaults(const std::vector<int>& words) {
  using virtual_converter::EmulatedFtChip;
  std::vector<ChipFault> faults = {
      {"EraseRejected",
       [](EmulatedFtChip& chip) { chip.FailRequest(RequestKind::Erase, 1); },
       kEraseText, Report(lumovar::Outcome::EraseFailed, ERROR_GEN_FAILURE, 1),
       RunRequests(kThroughErase), FactoryWords()},
  };
  for (const int i : words) {
    const std::string word = "Word" + std::to_string(i);
    // Every write is still sent after one is rejected; nothing is read back.
    Eeprom erased_there = ExpectedWords();
    erased_there[i] = 0xFFFF;
    faults.push_back(
        {"WriteOf" + word + "Rejected",
         [i](EmulatedFtChip& chip) {
           chip.FailRequest(RequestKind::WriteWord, i + 1);
         },
         kWriteText,
         Report(lumovar::Outcome::WriteFailed, ERROR_GEN_FAILURE, 1, i),
         SeenByChip(RunRequests(kThroughWrites)), erased_there});
    // The device holds the right word, so only the failed request can tell;
    // words 0 and 56-61 are 0x0000, the value of an unfilled read buffer.
    // The unread word counts as 0xFFFF, a difference unless it is that.
    const auto index = static_cast<std::uint16_t>(i);
    std::vector<lumovar::WordDifference> unread;
    if (ExpectedWords()[i] != 0xFFFF) {
      unread.push_back({index, ExpectedWords()[i], 0xFFFF});
    }
    faults.push_back({"ReadOf" + word + "Fails",
                      [i](EmulatedFtChip& chip) {
                        chip.FailRequest(RequestKind::ReadWord, i + 1);
                      },
                      kWriteText,
                      Report(lumovar::Outcome::VerifyFailed, ERROR_GEN_FAILURE,
                             1, i, unread),
                      SeenByChip(RunRequests()), ExpectedWords()});
    // A difference in either byte fails the check.
    for (const std::uint16_t flip : {0x0001, 0x0100}) {
      const auto value = static_cast<std::uint16_t>(ExpectedWords()[i] ^ flip);
      faults.push_back(
          {word + (flip == 0x0001 ? "LowByte" : "HighByte") +
               "ReadsBackDifferent",
           [=](EmulatedFtChip& chip) { chip.ReadBackAs(index, value); },
           kWriteText,
           Report(lumovar::Outcome::VerifyFailed, 0, 0, 0,
                  {{index, ExpectedWords()[i], value}}),
           SeenByChip(RunRequests()), ExpectedWords()});
    }
  }
  return faults;
}

struct Outcome {
  bool result;
  std::string text;
  lumovar::RunReport report;
};

// Runs into `text` and takes what it then holds, reading no further than the
// buffer's end.
inline Outcome RunReprogram(char (&text)[lumovar::kResultTextSize]) {
  lumovar::RunReport report = lumovar::Reprogram(text);
  const bool result = report.Succeeded();
  const void* end = std::memchr(text, '\0', sizeof text);
  if (!end) return {result, "<no terminator in the result buffer>", report};
  return {result, std::string(text, static_cast<const char*>(end) - text),
          std::move(report)};
}

// One run; the result buffer holds a longer text before, so that a leftover
// shows.
inline Outcome RunReprogram() {
  char text[lumovar::kResultTextSize];
  std::memset(text, 'X', sizeof text - 1);
  text[sizeof text - 1] = '\0';
  return RunReprogram(text);
}

}  // namespace reprogram_run

namespace lumovar {

// Test failures show a report field by field.
inline void PrintTo(const RunReport& report, std::ostream* os) {
  *os << "{outcome " << static_cast<int>(report.outcome) << ", error "
      << report.platform_error << ", rejected " << report.rejected
      << " from word " << report.first_rejected_word << ", differences";
  for (const WordDifference& d : report.differences) {
    char text[40];
    std::snprintf(text, sizeof text, " [%u] 0x%04X/0x%04X", d.word, d.written,
                  d.read);
    *os << text;
  }
  *os << '}';
}

}  // namespace lumovar

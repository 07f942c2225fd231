// SPDX-License-Identifier: MIT
#include "run_cause.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ft_e2_data.h"
#include "usb_identity.h"
#include "win32_api.h"

namespace cli {
namespace {

using lumovar::Outcome;
using lumovar::RunReport;

// Differences listed one by one before the rest are only counted.
constexpr std::size_t kListedDifferences = 8;
// Differing words that must share a shape before the cause names it.
constexpr std::size_t kFewestForAPattern = 3;

std::string Hex16(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04x", value);
  return text;
}

// What the platform's error code says about a request the driver rejected.
std::string ErrorPhrase(DWORD error) {
  switch (error) {
    case ERROR_GEN_FAILURE:
      return "pipe stall";
    case ERROR_IO_DEVICE:
      return "I/O error";
    default:
      return "error " + std::to_string(error);
  }
}

std::string OpenCause(DWORD error, const char* permission_hint) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
      return "another program holds the converter open; close it and try "
             "again";
    case ERROR_ACCESS_DENIED:
      if (permission_hint) return permission_hint;
      return "the converter refused to be opened; another program may hold "
             "its port";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DEVICE_NOT_CONNECTED:
      return "the converter went away before it could be opened";
    default:
      return "the converter could not be opened (" + ErrorPhrase(error) + ")";
  }
}

// The first rejected request of the failing step, as the user knows it.
std::string RejectedRequest(const RunReport& report) {
  const std::string word = "word " + std::to_string(report.first_rejected_word);
  switch (report.outcome) {
    case Outcome::EraseFailed:
      return "the erase";
    case Outcome::WriteFailed:
      return "the write of " + word;
    case Outcome::ReadFailed:
      return "the read of " + word;
    default:
      return "the read-back of " + word;
  }
}

std::string RejectionCause(const RunReport& report) {
  const std::string request = RejectedRequest(report);
  switch (report.platform_error) {
    case ERROR_SEM_TIMEOUT:
      return "the converter stopped answering at " + request + " (timed out)";
    case ERROR_DEVICE_NOT_CONNECTED:
      return "the converter was unplugged during the run, at " + request;
    default:
      break;
  }
  std::string cause = "the converter rejected " + request;
  if (report.rejected > 1) {
    cause += " and " + std::to_string(report.rejected - 1) + " more";
  }
  return cause + " (" + ErrorPhrase(report.platform_error) + ")";
}

// The first differences, each as `describe` puts it, then how many more.
template <typename Describe>
std::string Listed(const std::vector<lumovar::WordDifference>& differences,
                   Describe describe) {
  std::string list;
  for (std::size_t i = 0; i < differences.size() && i < kListedDifferences;
       ++i) {
    if (i > 0) list += ", ";
    list += describe(differences[i]);
  }
  if (differences.size() > kListedDifferences) {
    list += ", and " + std::to_string(differences.size() - kListedDifferences) +
            " more";
  }
  return list;
}

// `meant` names what the word should have held: "wrote", or "expected".
std::string WordList(const std::vector<lumovar::WordDifference>& differences,
                     const char* meant) {
  return Listed(differences, [meant](const lumovar::WordDifference& d) {
    return "word " + std::to_string(d.word) + " " + meant + " " +
           Hex16(d.written) + " read " + Hex16(d.read);
  });
}

std::string Words(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " word" : " words");
}

// How the whole read-back went wrong, where it has a shape the user can act
// on; empty for differences without one.
std::string ReadBackShape(
    const std::vector<lumovar::WordDifference>& differences) {
  const auto reads = [&](auto predicate) {
    return std::all_of(differences.begin(), differences.end(), predicate);
  };
  // One or two words of a shape may be chance; more make a pattern.
  const bool pattern = differences.size() >= kFewestForAPattern;
  if (pattern && reads([](const auto& d) { return d.read == 0xFFFF; })) {
    return "the words read back erased (0xffff): the converter took the "
           "erase but not the writes";
  }
  const std::uint32_t product_word = kProductIdOffset / 2;
  for (const lumovar::WordDifference& d : differences) {
    if (d.word == product_word && d.read == kDefaultProductId) {
      return "the writes did not take: the converter still holds its old "
             "image (product ID " +
             Hex16(d.read) + ")";
    }
  }
  // Bits only cleared, never set: what a flash-like memory does when it is
  // written without being erased.
  if (pattern &&
      reads([](const auto& d) { return (d.read & ~d.written) == 0; })) {
    return "the writes only cleared bits: each word reads as the AND of its "
           "old value and the new one, as on a flash-like clone";
  }
  return {};
}

// Two reads that should have been the same image and were not: a copy
// taken now might hold a wrong word, so nothing goes further.
std::string ReadsDisagreeCause(const RunReport& report) {
  return "the two reads of the old image differ at " +
         Listed(report.differences,
                [](const lumovar::WordDifference& d) {
                  return "word " + std::to_string(d.word) + " (" +
                         Hex16(d.written) + ", then " + Hex16(d.read) + ")";
                }) +
         ": a loose contact or a failing chip; check the connection and try "
         "again";
}

std::string DifferenceCause(const RunReport& report) {
  const auto& differences = report.differences;
  if (differences.empty()) return "the read-back did not match the image";
  const std::string listed =
      Words(differences.size()) +
      " read back differently: " + WordList(differences, "wrote");
  const std::string shape = ReadBackShape(differences);
  return shape.empty() ? listed : shape + "; " + listed;
}

}  // namespace

std::string RunCause(const RunReport& report, const char* permission_hint) {
  switch (report.outcome) {
    case Outcome::NotFound:
      return "no converter with the default identity (VID 0403, PID 6001) is "
             "plugged in";
    case Outcome::NotOpened:
      return OpenCause(report.platform_error, permission_hint);
    case Outcome::EraseFailed:
    case Outcome::WriteFailed:
      return RejectionCause(report);
    case Outcome::VerifyFailed:
      return report.rejected > 0 ? RejectionCause(report)
                                 : DifferenceCause(report);
    case Outcome::ReadFailed:
      return report.rejected > 0 || report.differences.empty()
                 ? RejectionCause(report)
                 : ReadsDisagreeCause(report);
    case Outcome::Differs:
      return Words(report.differences.size()) +
             (report.differences.size() == 1 ? " differs" : " differ") +
             " from the image: " + WordList(report.differences, "expected");
    case Outcome::PrefixTooLong:
    case Outcome::Reprogrammed:
    case Outcome::Read:
    case Outcome::Matches:
      break;
  }
  return {};
}

}  // namespace cli

// SPDX-License-Identifier: MIT
// What a reprogramming run did: how it ended and, for a failure, why. The
// window shows only the outcome's text; the companion also tells the cause.
#pragma once

#include <cstdint>
#include <vector>

#include "win32_api.h"

namespace lumovar {

// The outcome texts, exactly as the user sees them.
constexpr char kFailedToFind[] = "FAILED TO FIND DEVICE";
constexpr char kFailedToOpen[] = "FAILED TO OPEN DEVICE";
constexpr char kPrefixTooLong[] = "Port Name Prefix is too long";
constexpr char kFailedToErase[] = "FAILED TO ERASE DEVICE";
constexpr char kFailedToWrite[] = "FAILED TO WRITE DEVICE";
constexpr char kReprogrammed[] = "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ";
// Those of the companion's commands that read or compare without writing.
constexpr char kFailedToRead[] = "FAILED TO READ DEVICE";
constexpr char kDeviceRead[] = "DEVICE READ";
constexpr char kDeviceMatches[] = "DEVICE MATCHES THE IMAGE";
constexpr char kDeviceDiffers[] = "DEVICE DIFFERS FROM THE IMAGE";

// The ways a run ends; each names the step that ended it.
enum class Outcome {
  NotFound,       // no present interface has a default converter's path
  NotOpened,      // the found path cannot be opened
  PrefixTooLong,  // the port name prefix does not fit in the image
  EraseFailed,    // the driver rejected the erase
  WriteFailed,    // the driver rejected one or more word writes
  VerifyFailed,   // a read-back was rejected or differs from the image
  Reprogrammed,   // written and verified
  // The companion's reads and comparisons, which write nothing.
  ReadFailed,  // the driver rejected a read of the converter's words
  Read,        // every word read
  Matches,     // every word read and equal to the image compared with
  Differs,     // every word read, and some differ from that image
};

// The text of each outcome: a failed write and a failed verification read
// the same.
const char* OutcomeText(Outcome outcome);

// A word that the converter read back differently from what was written.
struct WordDifference {
  std::uint32_t word;
  std::uint16_t written;
  std::uint16_t read;

  bool operator==(const WordDifference&) const = default;
};

struct RunReport {
  Outcome outcome = Outcome::NotFound;
  // The platform's error code for the open that failed, or for the first
  // request that the driver rejected in the step that ended the run; 0 when
  // no call failed.
  DWORD platform_error = 0;
  // How many requests of that step the driver rejected, and the first one's
  // word (0 for the erase).
  std::uint32_t rejected = 0;
  std::uint32_t first_rejected_word = 0;
  // For VerifyFailed, every word that read back differently, in order; a
  // word whose read was rejected counts as read 0xFFFF. For Differs, every
  // word that differs from the image compared with (written: the image's).
  // For ReadFailed with no read rejected, every word whose two reads of
  // the same image disagree (written: the first read's).
  std::vector<WordDifference> differences;

  bool Succeeded() const {
    return outcome == Outcome::Reprogrammed || outcome == Outcome::Read ||
           outcome == Outcome::Matches;
  }
  bool operator==(const RunReport&) const = default;
};

}  // namespace lumovar

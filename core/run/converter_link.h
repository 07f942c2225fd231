// SPDX-License-Identifier: MIT
// One converter held open for the companion's commands: its words read,
// written or compared while no other program can open it, so that a backup,
// the erase after it and the check after that all reach the same chip.
#pragma once

#include "ee_data.h"
#include "ft_e2_data.h"
#include "run_report.h"

namespace lumovar {

constexpr std::uint32_t kChipIdWords[] = {0x43, 0x44};

class ConverterLink {
 public:
  // Opens the converter at `path`, exclusively, as a run does.
  explicit ConverterLink(const char* path);

  bool Opened() const { return opening_.outcome != Outcome::NotOpened; }

  // NotOpened with the platform's error code when the open failed.
  const RunReport& Opening() const { return opening_; }

  // Reads the 64 words into `image`: Read, or ReadFailed for the rejected
  // reads (each such word read as 0xFFFF).
  RunReport Read(EepromImage& image);

  // Reads the 64 words twice into `image`, for a copy that must be the
  // image itself (a backup): Read when the two reads agree word for word;
  // ReadFailed for a rejected read, or, nothing rejected, with each word
  // whose reads disagree (written: the first read's, read: the second's).
  RunReport ReadTwice(EepromImage& image);

  // An FT232R's factory chip ID: word 0x43 in the high half, 0x44 in the
  // low; false when either read is rejected. Read only: those words are
  // never written.
  bool ReadChipId(std::uint32_t& id);

  // Erases, writes `image` and reads it back, as a run does.
  RunReport Write(const EepromImage& image);

  // Reads the 64 words into `read` and compares them with `expected`:
  // Matches, Differs with each differing word, or ReadFailed.
  RunReport Compare(const EepromImage& expected, EepromImage& read);

 private:
  TFtE2Data device_;
  RunReport opening_;
};

}  // namespace lumovar

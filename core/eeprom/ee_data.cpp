// SPDX-License-Identifier: MIT
#include "ee_data.h"

#include <algorithm>
#include <cstring>

#include "ft_vcp_ioctl.h"

namespace {

// Moves the EEPROM between device and memory one word at a time, through a cursor that counts
// bytes. ReadAll and WriteAll rewind it, then step the cursor and the device's word index
// together, so word i lies at bytes 2i and 2i + 1 of Image. They go on past a rejected request and
// leave its trace in Rejected. The cursor check takes 254 as the last start of a word in the 256
// bytes.
bool WordFitsAt(std::int32_t cursor) {
  return cursor >= 0 && cursor <= kImageSize - 2;
}

}  // namespace

TEeData::TEeData()
    : Image{}, Cursor(0), WordCount(kEepromWordCount), Rejected{} {}

void TEeData::NoteRejected(std::uint32_t word) {
  if (Rejected.count++ == 0) {
    Rejected.first_word = word;
    // Fetched at once, before another platform call can replace the thread's error code.
    Rejected.first_error = GetLastError();
  }
}

void TEeData::Rewind() { Cursor = 0; }

void TEeData::PutWord(std::uint16_t word) {
  if (WordFitsAt(Cursor)) {
    Image[Cursor] = static_cast<std::uint8_t>(word & 0xFF);
    Image[Cursor + 1] = static_cast<std::uint8_t>(word >> 8);
  }
  // Moves on even when nothing was stored, so later words keep their places.
  Cursor += 2;
}

std::uint16_t TEeData::GetWord() {
  std::uint16_t word = 0;
  if (WordFitsAt(Cursor)) {
    word = static_cast<std::uint16_t>(Image[Cursor] | Image[Cursor + 1] << 8);
  }
  Cursor += 2;
  return word;
}

std::uint32_t TEeData::TransferWords() const {
  return std::min<std::uint32_t>(WordCount, kImageSize / 2);
}

bool TEeData::ReadWord(std::uint32_t index, std::uint16_t& word) {
  std::uint8_t in[kFtReadEeInSize] = {static_cast<std::uint8_t>(index),
                                      static_cast<std::uint8_t>(index >> 8),
                                      static_cast<std::uint8_t>(index >> 16),
                                      static_cast<std::uint8_t>(index >> 24)};
  std::uint8_t out[kFtReadEeOutSize] = {0, 0};
  DWORD returned = 0;
  if (!IoControl(IOCTL_FT_READ_EE, in, sizeof in, out, sizeof out, &returned,
                 nullptr)) {
    return false;
  }
  word = static_cast<std::uint16_t>(out[0] | out[1] << 8);
  return true;
}

bool TEeData::ReadAll() {
  bool result = true;
  Rewind();
  Rejected = {};
  for (std::uint32_t i = 0; i < TransferWords(); ++i) {
    std::uint16_t word = 0;
    if (ReadWord(i, word)) {
      PutWord(word);
    } else {
      // Never let a word that was not read pass for one that was.
      PutWord(0xFFFF);
      NoteRejected(i);
      result = false;
    }
  }
  return result;
}

bool TEeData::WriteAll() {
  bool result = true;
  Rewind();
  Rejected = {};
  for (std::uint32_t i = 0; i < TransferWords(); ++i) {
    const std::uint16_t word = GetWord();
    // Word 5 holding 0x0403 goes out as 05 00 03 04: the index first, both low byte first.
    std::uint8_t request[kFtWriteEeSize] = {
        static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
        static_cast<std::uint8_t>(word & 0xFF),
        static_cast<std::uint8_t>(word >> 8)};
    DWORD returned = 0;
    if (!IoControl(IOCTL_FT_WRITE_EE, request, sizeof request, request,
                   sizeof request, &returned, nullptr)) {
      NoteRejected(i);
      result = false;
    }
  }
  return result;
}

bool TEeData::Erase() {
  Rejected = {};
  DWORD returned = 0;
  if (IoControl(IOCTL_FT_ERASE_EE, nullptr, 0, nullptr, 0, &returned,
                nullptr)) {
    return true;
  }
  NoteRejected(0);
  return false;
}

bool TEeData::Verify() {
  std::uint8_t written[kImageSize];
  // ReadAll overwrites Image, so the bytes to compare with are kept aside first.
  std::memcpy(written, Image, sizeof written);
  const bool all_read = ReadAll();
  // Equal bytes are not enough: a rejected read is stored as 0xFFFF, which would match a word that
  // was meant to be 0xFFFF.
  return all_read && std::memcmp(written, Image, sizeof written) == 0;
}

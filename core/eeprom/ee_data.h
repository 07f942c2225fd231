// SPDX-License-Identifier: MIT
// The in-memory image of the converter's configuration EEPROM and its
// transfer to and from the device, one 16-bit word per driver request.
#pragma once

#include <array>
#include <cstdint>

#include "ft_usb_dev.h"

constexpr int kImageSize = 256;                 // bytes held in memory
constexpr std::uint32_t kEepromWordCount = 64;  // words on the device
constexpr int kEepromSize = 2 * kEepromWordCount;

// The device's words as bytes, low byte first: what is read, written,
// saved and compared.
using EepromImage = std::array<std::uint8_t, kEepromSize>;

// The requests of one Erase, ReadAll or WriteAll that the driver rejected:
// how many, and for the first of them its word (0 for the erase) and the
// platform's error code, so that a caller can say why the step failed.
struct RejectedRequests {
  std::uint32_t count = 0;
  std::uint32_t first_word = 0;
  DWORD first_error = 0;
};

class TEeData : public TFtUsbDev {
 public:
  TEeData();

  void Rewind();

  // Stores a word at Cursor, low byte first, and moves Cursor on by two. A
  // word that would not lie wholly inside Image is not stored.
  void PutWord(std::uint16_t word);

  // Takes the word at Cursor and moves Cursor on by two; a word outside
  // Image reads as 0.
  std::uint16_t GetWord();

  // Reads one word of the device, wherever it lies, leaving Image alone;
  // false when the driver rejects the request.
  bool ReadWord(std::uint32_t index, std::uint16_t& word);

  // Reads the device's words into Image. A word whose read the driver
  // rejects is stored as 0xFFFF, and the result is then false.
  bool ReadAll();

  // Writes every word to the device, going on after a rejected word; true
  // when the driver accepted all of them.
  bool WriteAll();

  // Erases the device's EEPROM; Image is not touched.
  bool Erase();

  // Reads the device back: true when every read succeeded and the device
  // holds the image. Image then holds what the device returned.
  bool Verify();

  std::uint8_t Image[kImageSize];
  std::int32_t Cursor;
  std::uint32_t WordCount;
  // What the driver rejected in the last Erase, ReadAll or WriteAll (Verify
  // reads with ReadAll); each of them starts it afresh.
  RejectedRequests Rejected;

 private:
  // Counts a rejected request; the first keeps the platform's error code.
  void NoteRejected(std::uint32_t word);

  // Words that ReadAll and WriteAll move: WordCount, but never more than
  // Image holds.
  std::uint32_t TransferWords() const;
};

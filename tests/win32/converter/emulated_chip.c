// SPDX-License-Identifier: MIT
#include "emulated_chip.h"

// Keeps the EEPROM in memory and answers reads, writes and erases on it. Each request passes
// through Arrive, which counts it, logs it and picks its answer from the faults; the EEPROM
// changes only when that answer is kChipAnswered. ChipInit or ChipSeed must run before the first
// request, as they set the counts and faults Arrive relies on. Nothing here locks, so requests to
// one chip must not overlap.
static const unsigned short kErased = 0xFFFF;

void ChipInit(EmulatedChip* chip) {
  unsigned short words[CONVERTER_EEPROM_WORDS];
  for (int i = 0; i < CONVERTER_EEPROM_WORDS; ++i) words[i] = kErased;
  ChipSeed(chip, words);
}

void ChipSeed(EmulatedChip* chip, const unsigned short* words) {
  // Field by field: a struct assignment could become a call to memset.
  for (int i = 0; i < CONVERTER_EEPROM_WORDS; ++i) chip->eeprom[i] = words[i];
  for (int kind = 0; kind < kConverterKinds; ++kind) chip->seen[kind] = 0;
  chip->requests = 0;
  chip->faults.reject_kind = 0;
  chip->faults.reject_nth = 0;
  chip->faults.read_back_word = 0;
  chip->faults.read_back_differs = 0;
  chip->faults.read_back_value = 0;
  chip->faults.unplug_at = 0;
  chip->log.count = 0;
}

// Counts the request and decides its fate before the chip acts on it.
static ChipAnswer Arrive(EmulatedChip* chip, enum ConverterRequestKind kind,
                         unsigned int index, unsigned short value) {
  const ConverterFaults* faults = &chip->faults;
  // The >= keeps the converter unplugged: with unplug_at 3 set right after a seed, the third
  // request and the later ones end here, neither logged nor counted in seen.
  if (faults->unplug_at != 0 && ++chip->requests >= faults->unplug_at) {
    return kChipUnplugged;
  }
  const unsigned int nth = ++chip->seen[kind];
  // nth is at least 1 here, so a reject_nth of 0 rejects nothing, even though reject_kind 0 means
  // reads.
  const int rejected =
      faults->reject_nth == nth && faults->reject_kind == (unsigned int)kind;
  // A full log drops further entries, but those requests are still counted and answered.
  if (chip->log.count < CONVERTER_LOG_SIZE) {
    ConverterRequest* entry = &chip->log.requests[chip->log.count++];
    entry->kind = (unsigned short)kind;
    entry->word = (unsigned short)index;
    entry->value = value;
    entry->rejected = (unsigned short)rejected;
  }
  return rejected ? kChipRejected : kChipAnswered;
}

static unsigned short StoredWord(const EmulatedChip* chip, unsigned int index) {
  if (index >= CONVERTER_EEPROM_WORDS) return kErased;
  if (chip->faults.read_back_differs && index == chip->faults.read_back_word) {
    return (unsigned short)chip->faults.read_back_value;
  }
  return chip->eeprom[index];
}

ChipAnswer ChipRead(EmulatedChip* chip, unsigned int index,
                    unsigned short* word) {
  *word = StoredWord(chip, index);
  const ChipAnswer answer = Arrive(chip, kConverterRead, index, *word);
  // The log keeps the stored word even for a rejected read; the caller gets 0.
  if (answer != kChipAnswered) *word = 0;
  return answer;
}

ChipAnswer ChipWrite(EmulatedChip* chip, unsigned int index,
                     unsigned short word) {
  const ChipAnswer answer = Arrive(chip, kConverterWrite, index, word);
  if (answer == kChipAnswered && index < CONVERTER_EEPROM_WORDS) {
    chip->eeprom[index] = word;
  }
  return answer;
}

ChipAnswer ChipErase(EmulatedChip* chip) {
  const ChipAnswer answer = Arrive(chip, kConverterErase, 0, 0);
  if (answer == kChipAnswered) {
    for (int i = 0; i < CONVERTER_EEPROM_WORDS; ++i) chip->eeprom[i] = kErased;
  }
  return answer;
}

// SPDX-License-Identifier: MIT
// The chip behind the emulated converter: a 64-word EEPROM that answers the
// three EEPROM requests, records each, and misbehaves as told. The same
// cases as the project's emulated chip (usbhost/virtual/), in plain C with
// no allocation, because it runs inside a driver.
#ifndef LUMOVAR_EMULATED_CHIP_H
#define LUMOVAR_EMULATED_CHIP_H

#include "converter_control.h"

typedef struct EmulatedChip {
  unsigned short eeprom[CONVERTER_EEPROM_WORDS];
  unsigned int seen[kConverterKinds];
  unsigned int requests;  // of every kind, for unplug_at
  ConverterFaults faults;
  ConverterLog log;
} EmulatedChip;

typedef enum ChipAnswer {
  kChipAnswered,
  kChipRejected,  // the chip stalled the request: nothing changed
  kChipUnplugged  // the converter was pulled before the request reached it
} ChipAnswer;

// A fresh chip: every word erased, no faults.
void ChipInit(EmulatedChip* chip);
// New contents; the log, the counts and the faults start afresh.
void ChipSeed(EmulatedChip* chip, const unsigned short* words);

// The three requests. A read answers *word; a write of an index past the
// EEPROM changes nothing, a read of one answers 0xFFFF.
ChipAnswer ChipRead(EmulatedChip* chip, unsigned int index,
                    unsigned short* word);
ChipAnswer ChipWrite(EmulatedChip* chip, unsigned int index,
                     unsigned short word);
ChipAnswer ChipErase(EmulatedChip* chip);

#endif

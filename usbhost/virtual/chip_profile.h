// SPDX-License-Identifier: MIT
// The chips that enumerate as 0403:6001 and how each treats its EEPROM and
// latency timer, so that a run can be tried against what it will meet.
#pragma once

#include <cstdint>

namespace virtual_converter {

enum class ChipProfile {
  FT232AM,  // external 93C46; no latency timer
  FT232BM,  // external 93C46; the ideal memory every other test relies on
  FT232R,   // genuine: internal EEPROM, writes need the unlock, paired words
  CloneStoresNothing,  // sold as FT232R; acknowledges writes, keeps none
  CloneStoresAnd,      // sold as FT232R; each write keeps old AND new
  CloneCommitsAtOnce,  // sold as FT232R; every write sticks at once
};

// What a word write does on a chip.
enum class WriteRule {
  Sticks,         // the word is stored
  UnlockedPairs,  // stored only after the unlock, an even word with the
                  // next odd one
  Nothing,        // acknowledged, nothing stored
  AndsWithOld,    // bits only clear
};

struct ProfileTraits {
  const char* name;
  std::uint16_t device_release;  // the device descriptor's bcdDevice
  bool erase_blanks;   // erase sets every word to 0xFFFF; else it is inert
  bool latency_timer;  // answers the latency timer requests; else stalls
  bool factory_area;   // an FT232R's memory: factory words at 0x40-0x4F,
                       // 0xFFFF from 0x50; else 64 words and stalls past
  WriteRule writes;
};

const ProfileTraits& TraitsOf(ChipProfile profile);

}  // namespace virtual_converter

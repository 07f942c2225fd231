// SPDX-License-Identifier: MIT
// The EEPROM a converter holds before a run, shared by the tests that
// reprogram one and by the USB/IP server's converters.
#pragma once

#include <cstdint>

#include "emulated_ft_chip.h"

namespace reprogram_run {

// Unlike both the erased state and the new image in every word, so that any
// word a run touches shows; its checksum is wrong, so a chip holding it
// enumerates with its factory identity.
inline virtual_converter::Eeprom FactoryWords() {
  virtual_converter::Eeprom words;
  for (int i = 0; i < virtual_converter::kEepromWords; ++i) {
    words[i] = static_cast<std::uint16_t>(0xC000 + i * 0x0101);
  }
  return words;
}

}  // namespace reprogram_run

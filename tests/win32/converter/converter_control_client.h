// SPDX-License-Identifier: MIT
// The tests' side of the emulated converter's control device: seed and read
// its EEPROM, make it misbehave, read what it was asked, plug and unplug it.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "converter_control.h"

namespace emulated_converter {

using Words = std::array<std::uint16_t, CONVERTER_EEPROM_WORDS>;

class Control {
 public:
  // Opens the control device, waiting up to timeout_ms for the driver to
  // come up with the Wine session; ok() tells whether it did.
  explicit Control(DWORD timeout_ms);
  ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

  // New EEPROM contents; the log, the counts and the faults start afresh.
  bool Seed(const Words& words);
  std::optional<Words> Dump();
  bool SetFaults(const ConverterFaults& faults);
  std::optional<std::vector<ConverterRequest>> Log();
  // The converter and `others` other USB devices are plugged in.
  bool SetPresence(bool converter, unsigned others);

 private:
  bool Request(DWORD code, const void* in, DWORD in_size, void* out,
               DWORD out_size);

  HANDLE handle_;
};

}  // namespace emulated_converter

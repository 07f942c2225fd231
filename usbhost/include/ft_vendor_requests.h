// SPDX-License-Identifier: MIT
// The FTDI chip's own vendor control requests for its configuration EEPROM,
// sent on endpoint 0. Shared by the driver stand-in that sends them and the
// emulated chip that answers them.
#pragma once

#include <cstdint>

namespace usbhost {

constexpr std::uint8_t kVendorRequestIn = 0xC0;   // vendor, device, to host
constexpr std::uint8_t kVendorRequestOut = 0x40;  // vendor, device, to chip

// wIndex: the word's index; the chip answers 2 bytes, low byte first.
constexpr std::uint8_t kFtReadEepromWord = 0x90;
// wValue: the word, wIndex: its index; no data stage.
constexpr std::uint8_t kFtWriteEepromWord = 0x91;
// No arguments, no data stage.
constexpr std::uint8_t kFtEraseEeprom = 0x92;

}  // namespace usbhost

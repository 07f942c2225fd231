// SPDX-License-Identifier: MIT
// The FTDI chip's own vendor control requests for its configuration EEPROM
// and its latency timer, sent on endpoint 0. Shared by the driver stand-in that
// sends them and the emulated chip that answers them.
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

// The latency timer of a single-port chip (wIndex 0). The FT232AM has none
// and stalls both.
// wValue: the latency in its low byte; no data stage.
constexpr std::uint8_t kFtSetLatencyTimer = 0x09;
// No arguments; the chip answers 1 byte.
constexpr std::uint8_t kFtGetLatencyTimer = 0x0A;
// What the latency timer holds when the chip powers up.
constexpr std::uint8_t kFtPowerOnLatency = 16;
// The latency that lets a genuine FT232R's word writes take.
constexpr std::uint8_t kFtWriteUnlockLatency = 0x77;

}  // namespace usbhost

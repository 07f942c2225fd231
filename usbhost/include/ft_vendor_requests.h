// The FTDI chip's own vendor control requests for its configuration EEPROM,
// sent on endpoint 0. Shared by the driver stand-in that sends them and the
// emulated chip that answers them.
#pragma once

#include <cstdint>

namespace usbhost {

constexpr std::uint8_t kVendorRequestIn = 0xC0;   // vendor, device, to host
constexpr std::uint8_t kVendorRequestOut = 0x40;  // vendor, device, to chip

constexpr std::uint8_t kFtReadEepromWord = 0x90;   // wIndex: word; 2 bytes in
constexpr std::uint8_t kFtWriteEepromWord = 0x91;  // wValue: word, wIndex: index
constexpr std::uint8_t kFtEraseEeprom = 0x92;      // no arguments

}  // namespace usbhost

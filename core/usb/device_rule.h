// SPDX-License-Identifier: MIT
// Which devices this tool may send requests to, and for what: the one rule
// that every command, the production line and the window's run ask before
// anything is sent. A device is judged by the IDs that its path names
// (ParseUsbIdentity), and that path is the one then opened: a device that
// comes back with another identity comes back under another path.
#pragma once

#include <string_view>

#include "usb_identity.h"

// What a command does with the device it is given.
enum class DeviceUse {
  Read,     // read and verify: reads only
  Program,  // program, watch and the window's run: the LUMOVAR710 image
  Restore,  // restore: an image back, on either identity this tool knows
};

enum class DeviceVerdict {
  Allowed,
  // Not the chip vendor's: its requests mean something else there, so
  // nothing is ever sent, whatever the user says.
  NotChipVendor,
  // The chip vendor's, but of a product that `use` does not write: another
  // chip family (its EEPROM is laid out otherwise) or, for Program, one
  // that already has the LUMOVAR710 identity. Only with `force`.
  NotForUse,
};

// Read takes any device of the chip vendor's; Program only the default
// identity (0403:6001); Restore that or the LUMOVAR710 identity
// (0403:EC70). `force`, the user's word, lets a write through to any other
// product of the chip vendor's.
DeviceVerdict JudgeDevice(std::string_view path, DeviceUse use, bool force);

// Whether the IDs are those of the FT232 family that this tool's image and
// chip kinds are for: the default identity of an FT232 (AM, BM, R and their
// clones) or, once programmed, the LUMOVAR710 one. The chip vendor's other
// families have product IDs of their own (FT2232 0x6010, FT4232H 0x6011,
// FT232H 0x6014, FT-X 0x6015) and other EEPROMs.
bool IsFt232Family(const UsbIdentity& identity);

// SPDX-License-Identifier: MIT
// The memo's sixteen lines as the window must show them, written out here
// and not taken from the form's description: a change to the program's
// text then fails the tests instead of passing along with it.
#pragma once

namespace window_contract {

inline constexpr const char* kInstructionLines[16] = {
    "",
    "  This program tries to reprogram the FTDI default USB PID 0x6001",
    "  to 0xEC70, which is the reserved value for the LUMOVAR710-",
    "  Converter.",
    "",
    "  ATTENTION: This program works only, if the FTDI VCP-Drivers",
    "  (Virtual-Com-Port Drivers) are installed. In case you already",
    "  installed the D2XX-Direct-Drivers, you can directly use FTDI's",
    "  'MProg' Utility (https://ftdichip.com/utilities/)",
    "  to change the PID, the device name and the maximum Power-",
    "  consumption (90mA).",
    "",
    "  ATTENTION II: Using this program without knowing what it does",
    "  exactly, can possibly damage some of your USB equipment!!!",
    "",
    "",
};

}  // namespace window_contract

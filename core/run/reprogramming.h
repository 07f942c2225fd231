// SPDX-License-Identifier: MIT
// One reprogramming run, from finding the converter to verifying what was
// written. The window's button and the command-line companion both call it.
#pragma once

namespace lumovar {

constexpr int kResultTextSize = 256;

// The outcome texts, exactly as the user sees them.
constexpr char kFailedToFind[] = "FAILED TO FIND DEVICE";
constexpr char kFailedToOpen[] = "FAILED TO OPEN DEVICE";
constexpr char kPrefixTooLong[] = "Port Name Prefix is too long";
constexpr char kFailedToErase[] = "FAILED TO ERASE DEVICE";
constexpr char kFailedToWrite[] = "FAILED TO WRITE DEVICE";
constexpr char kReprogrammed[] = "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ";

// Finds the first present converter with the default identity, opens it,
// lays out the new image, erases, writes and verifies. True when the device
// was reprogrammed and verified; `result_text` says which outcome it was.
// The device is closed again before it returns.
bool Reprogram(char (&result_text)[kResultTextSize]);

}  // namespace lumovar

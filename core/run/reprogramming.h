// SPDX-License-Identifier: MIT
// One reprogramming run, from finding the converter to verifying what was
// written. The window's button and the command-line companion both call it.
#pragma once

#include "run_report.h"

namespace lumovar {

constexpr int kResultTextSize = 256;

// Finds the first present converter with the default identity, opens it,
// lays out the new image, erases, writes and verifies. `result_text` then
// holds the outcome's text; the report says how the run ended and why. The
// device is closed again before it returns.
RunReport Reprogram(char (&result_text)[kResultTextSize]);

}  // namespace lumovar

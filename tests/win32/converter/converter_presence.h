// SPDX-License-Identifier: MIT
// Whether the core, through the platform's SetupAPI, finds a default
// converter. Wine tells SetupAPI of a plug or an unplug on a thread of its
// own, so a test waits for what it arranged before running a program.
#pragma once

#include <windows.h>

namespace emulated_converter {

bool ConverterFound();

// Waits up to timeout_ms until ConverterFound() == found; whether it came.
bool WaitUntilFound(bool found, DWORD timeout_ms);

// Waits up to timeout_ms until the platform lists the converter (or not)
// and `others` other USB devices: the bus reports them all at once, but the
// platform takes them in one by one.
bool WaitUntilPresent(bool converter, unsigned others, DWORD timeout_ms);

}  // namespace emulated_converter

// SPDX-License-Identifier: MIT
// What a window is, read through the Windows API as any program could.
#pragma once

#include <windows.h>

#include <string>

#include "box.h"

namespace toolkit_test {

using window_contract::Box;

Box ClientBox(HWND window);
Box ScreenBox(HWND window);
// A child window's rectangle in its parent's client coordinates.
Box BoxInParent(HWND child);

// The font the window draws with (WM_GETFONT), as created.
LOGFONTA FontOf(HWND window);

// The window's text (WM_GETTEXT).
std::string TextOf(HWND window);

std::string ClassOf(HWND window);
bool HasStyle(HWND window, LONG style);
bool HasExStyle(HWND window, LONG ex_style);

}  // namespace toolkit_test

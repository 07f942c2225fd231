// SPDX-License-Identifier: MIT
// The program's window and its controls as another process finds them, and
// the texts they show.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace window_probe {

// The visible top-level windows whose caption is exactly caption.
std::vector<HWND> TopLevelWindows(const std::string& caption);

// The descendants of window whose class is class_name, compared without
// regard to case as Windows compares class names.
std::vector<HWND> Controls(HWND window, const std::string& class_name);

// The window's text by WM_GETTEXT, which the program answers; none if it
// does not answer within timeout_ms.
std::optional<std::string> ReadText(HWND window, DWORD timeout_ms);

}  // namespace window_probe

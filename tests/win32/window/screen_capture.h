// SPDX-License-Identifier: MIT
// What the screen shows of a window's client area, taken once the window
// has finished painting.
#pragma once

#include <windows.h>

#include <optional>

#include "picture.h"

namespace window_probe {

// The client area once no paint is pending in the window and two pictures
// taken one after the other agree; none if that does not happen within
// timeout_ms or the screen cannot be read.
std::optional<Picture> CaptureSettledClientArea(HWND window, DWORD timeout_ms);

}  // namespace window_probe

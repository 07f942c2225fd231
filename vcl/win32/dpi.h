// SPDX-License-Identifier: MIT
// Dots per inch. Descriptions give every size at 96 DPI; a per-monitor aware
// window scales them by the DPI of the monitor it is on.
#pragma once

#include <windows.h>

namespace vcl {

constexpr UINT kDesignDpi = USER_DEFAULT_SCREEN_DPI;

// The window's DPI; kDesignDpi where the system cannot tell (before
// Windows 10, which has no per-window DPI).
UINT DpiOf(HWND window);

// `value`, given at 96 DPI, at `dpi`.
int Scaled(int value, UINT dpi);

// The window size that gives a client area of `width` x `height` pixels,
// with the frame that `style` and `ex_style` draw at `dpi`.
SIZE WindowSizeFor(int width, int height, DWORD style, DWORD ex_style,
                   UINT dpi);

}  // namespace vcl

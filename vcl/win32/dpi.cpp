// SPDX-License-Identifier: MIT
#include "dpi.h"

namespace vcl {
namespace {

// A user32 function that older Windows lacks, looked up at run time so that
// the program still starts there; null where it is absent.
template <typename Function>
Function User32Function(const char* name) {
  const FARPROC found = GetProcAddress(GetModuleHandleA("user32.dll"), name);
  // Through void(*)(): the one cast between function types that GCC accepts
  // without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

UINT DpiOf(HWND window) {
  static const auto get_dpi =
      User32Function<decltype(&GetDpiForWindow)>("GetDpiForWindow");
  const UINT dpi = get_dpi ? get_dpi(window) : 0;
  return dpi ? dpi : kDesignDpi;
}

int Scaled(int value, UINT dpi) {
  return MulDiv(value, static_cast<int>(dpi), kDesignDpi);
}

SIZE WindowSizeFor(int width, int height, DWORD style, DWORD ex_style,
                   UINT dpi) {
  static const auto adjust =
      User32Function<decltype(&AdjustWindowRectExForDpi)>(
          "AdjustWindowRectExForDpi");
  RECT rect = {0, 0, width, height};
  if (adjust) {
    adjust(&rect, style, FALSE, ex_style, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace vcl

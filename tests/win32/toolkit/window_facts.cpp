// SPDX-License-Identifier: MIT
#include "window_facts.h"

namespace toolkit_test {
namespace {

// Reads geometry, font, text, class and styles of any window handle, keeping no state between
// calls. The box functions each fetch a RECT and turn its edges into a size here: edges 8, 8, 158,
// 68 give 8, 8, 150, 60.
Box BoxOf(const RECT& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

Box ClientBox(HWND window) {
  RECT rect = {};
  GetClientRect(window, &rect);
  return BoxOf(rect);
}

Box ScreenBox(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return BoxOf(rect);
}

Box BoxInParent(HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  // The 2 maps both corners; with 1 the right and bottom would stay in screen coordinates.
  MapWindowPoints(HWND_DESKTOP, GetParent(child),
                  reinterpret_cast<POINT*>(&rect), 2);
  return BoxOf(rect);
}

LOGFONTA FontOf(HWND window) {
  LOGFONTA font = {};
  const auto handle =
      reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  // A window using the system font answers null, and the result stays all zeros.
  if (handle) GetObjectA(handle, sizeof font, &font);
  return font;
}

std::string TextOf(HWND window) {
  const auto length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
  // WM_GETTEXT counts the terminator in the buffer size.
  std::string text(length + 1, '\0');
  const auto copied = SendMessageA(window, WM_GETTEXT, text.size(),
                                   reinterpret_cast<LPARAM>(text.data()));
  // The reported length may be too large, so the count copied decides.
  text.resize(copied);
  return text;
}

std::string ClassOf(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

bool HasStyle(HWND window, LONG style) {
  // Comparing with style demands every bit of a combined style such as WS_CAPTION.
  return (GetWindowLongA(window, GWL_STYLE) & style) == style;
}

bool HasExStyle(HWND window, LONG ex_style) {
  return (GetWindowLongA(window, GWL_EXSTYLE) & ex_style) == ex_style;
}

}  // namespace toolkit_test

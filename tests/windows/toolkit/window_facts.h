// What a window is, read through the Windows API as any program could.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>

namespace toolkit_test {

// A rectangle by its corner and size, comparable in assertions.
struct Box {
  int left;
  int top;
  int width;
  int height;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& box);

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

// SPDX-License-Identifier: MIT
#include "form_window_class.h"

namespace vcl {

std::string RegisterFormClass(const char* form_name, WNDPROC procedure) {
  const std::string name = std::string("T") + form_name;
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA window_class = {};
  window_class.cbSize = sizeof window_class;
  if (!GetClassInfoExA(instance, name.c_str(), &window_class)) {
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // No background brush: the form paints its own colour.
    window_class.lpszClassName = name.c_str();
    RegisterClassExA(&window_class);
  }
  return name;
}

}  // namespace vcl

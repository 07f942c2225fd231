// SPDX-License-Identifier: MIT
// Keys typed as a user types them: through the system's input queue, to the
// window that has the keyboard focus. The toolkit's message loop (here
// ProcessMessages) then handles them.
#pragma once

#include <windows.h>

#include <initializer_list>

namespace toolkit_test {

// A virtual-key code, and whether the key is an extended one: keypad Enter
// is VK_RETURN, extended.
struct TypedKey {
  // Not explicit: {VK_TAB} reads as the key.
  constexpr TypedKey(WORD code, bool extended = false)
      : code(code), extended(extended) {}
  WORD code;
  bool extended;
};

// Presses the keys in order, holding each, then lets go of them in reverse
// order: {VK_TAB} is Tab, {VK_SHIFT, VK_TAB} Shift+Tab, {VK_MENU, VK_F4}
// Alt+F4, {{VK_RETURN, true}} keypad Enter.
void PressKeys(std::initializer_list<TypedKey> keys);

}  // namespace toolkit_test

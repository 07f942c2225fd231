// SPDX-License-Identifier: MIT
// The program's icon, which the form's window shows in its caption and the
// task bar.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace vcl {

struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// `module`'s icon resource MAINICON at `size` x `size` pixels, or the
// system's application icon when the module has none. A copy of its own
// (not shared), as the system keeps only one size of a shared icon.
IconHandle LoadMainIcon(HINSTANCE module, int size);

}  // namespace vcl

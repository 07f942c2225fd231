// SPDX-License-Identifier: MIT
#include "icons.h"

namespace vcl {

// Tries the module's icon first, then the system's; if both loads fail, the handle is empty.
IconHandle LoadMainIcon(HINSTANCE module, int size) {
  HANDLE icon = LoadImageA(module, "MAINICON", IMAGE_ICON, size, size, 0);
  if (!icon) {
    icon = LoadImageA(nullptr, IDI_APPLICATION, IMAGE_ICON, size, size, 0);
  }
  return IconHandle(static_cast<HICON>(icon));
}

}  // namespace vcl

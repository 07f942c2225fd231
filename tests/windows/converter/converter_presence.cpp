// SPDX-License-Identifier: MIT
#include "converter_presence.h"

#include "converter_search.h"
#include "ft_usb_view.h"

namespace emulated_converter {

// Waits for the converter to appear or vanish by repeating the default-converter search, with a
// new device view for each try.
bool ConverterFound() {
  TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
  return lumovar::FindDefaultConverter(view);
}

bool WaitUntilFound(bool found, DWORD timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  // Searching comes before the deadline test, so a zero timeout still gets one search.
  while (ConverterFound() != found) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return true;
}

}  // namespace emulated_converter

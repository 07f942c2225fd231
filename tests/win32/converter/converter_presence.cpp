// SPDX-License-Identifier: MIT
#include "converter_presence.h"

#include "converter_search.h"
#include "ft_usb_view.h"
#include "win32/bounded_wait.h"

namespace emulated_converter {

// Builds a new device view for each question, so that the polling below sees a plug or an unplug
// once the platform has taken it in.
bool ConverterFound() {
  TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
  return lumovar::FindDefaultConverter(view);
}

namespace {

std::int32_t ListedInterfaces() {
  return TFtUsbView(&GUID_DEVINTERFACE_USB_DEVICE).Count;
}

}  // namespace

bool WaitUntilFound(bool found, DWORD timeout_ms) {
  return PollUntil(timeout_ms, [found] { return ConverterFound() == found; });
}

bool WaitUntilPresent(bool converter, unsigned others, DWORD timeout_ms) {
  // The bool adds 1 or 0: the converter with 2 others must list 3 interfaces.
  const std::int32_t listed = static_cast<std::int32_t>(others) + converter;
  return PollUntil(timeout_ms, [&] {
    return ConverterFound() == converter && ListedInterfaces() == listed;
  });
}

}  // namespace emulated_converter

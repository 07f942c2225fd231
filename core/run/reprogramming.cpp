// SPDX-License-Identifier: MIT
#include "reprogramming.h"

#include "converter_search.h"
#include "ft_e2_data.h"
#include "ft_usb_view.h"
#include "lumovar_image.h"
#include "win32_api.h"

namespace lumovar {
namespace {

bool Fail(char* result_text, const char* text) {
  wsprintfA(result_text, text);
  return false;
}

// Everything after the converter was found; the device object and with it
// the handle go before the view does.
bool ReprogramAt(const char* path, char* result_text) {
  TFtE2Data device(path);
  if (!device.Open()) return Fail(result_text, kFailedToOpen);
  if (!LayOutImage(device)) return Fail(result_text, kPrefixTooLong);
  wsprintfA(result_text, "%s", kReprogrammed);
  if (!device.Erase()) return Fail(result_text, kFailedToErase);
  if (!device.WriteAll()) return Fail(result_text, kFailedToWrite);
  if (!device.Verify()) return Fail(result_text, kFailedToWrite);
  return true;
}

}  // namespace

bool Reprogram(char (&result_text)[kResultTextSize]) {
  TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
  if (!FindDefaultConverter(view)) return Fail(result_text, kFailedToFind);
  char path[kDevicePathSize];
  return ReprogramAt(view.GetPath(path), result_text);
}

}  // namespace lumovar

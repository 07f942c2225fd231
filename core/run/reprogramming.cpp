// SPDX-License-Identifier: MIT
#include "reprogramming.h"

#include "converter_search.h"
#include "ft_e2_data.h"
#include "ft_usb_view.h"
#include "image_transfer.h"
#include "lumovar_image.h"
#include "win32_api.h"

namespace lumovar {
namespace {

// A failure: its text is the format itself, none has a per-cent sign.
RunReport Ended(Outcome outcome, char* result_text) {
  wsprintfA(result_text, OutcomeText(outcome));
  RunReport report;
  report.outcome = outcome;
  return report;
}

// Everything after the converter was found; the device object and with it
// the handle go before the view does.
RunReport ReprogramAt(const char* path, char* result_text) {
  TFtE2Data device(path);
  if (!device.Open()) {
    RunReport report = Ended(Outcome::NotOpened, result_text);
    report.platform_error = GetLastError();
    return report;
  }
  if (!LayOutImage(device)) return Ended(Outcome::PrefixTooLong, result_text);
  wsprintfA(result_text, "%s", kReprogrammed);
  RunReport report = EraseWriteVerify(device);
  if (!report.Succeeded()) wsprintfA(result_text, OutcomeText(report.outcome));
  return report;
}

}  // namespace

RunReport Reprogram(char (&result_text)[kResultTextSize]) {
  TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
  if (!FindDefaultConverter(view)) {
    return Ended(Outcome::NotFound, result_text);
  }
  char path[kDevicePathSize];
  return ReprogramAt(view.GetPath(path), result_text);
}

}  // namespace lumovar

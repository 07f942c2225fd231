// SPDX-License-Identifier: MIT
#include "reprogramming.h"

#include <cstring>

#include "converter_search.h"
#include "ft_e2_data.h"
#include "ft_usb_view.h"
#include "lumovar_image.h"
#include "win32_api.h"

namespace lumovar {
namespace {

RunReport Report(Outcome outcome) {
  RunReport report;
  report.outcome = outcome;
  return report;
}

// A failure: its text is the format itself, none has a per-cent sign.
RunReport Ended(Outcome outcome, char* result_text) {
  wsprintfA(result_text, OutcomeText(outcome));
  return Report(outcome);
}

// The step failed at the requests that the driver rejected.
RunReport Rejected(Outcome outcome, const TEeData& device, char* result_text) {
  RunReport report = Ended(outcome, result_text);
  report.platform_error = device.Rejected.first_error;
  report.rejected = device.Rejected.count;
  report.first_rejected_word = device.Rejected.first_word;
  return report;
}

std::vector<WordDifference> Differences(const std::uint8_t* written,
                                        const std::uint8_t* read) {
  std::vector<WordDifference> differences;
  for (std::uint32_t i = 0; i < kEepromWordCount; ++i) {
    const auto offset = static_cast<int>(2 * i);
    const std::uint16_t was = ImageWordAt(written, offset);
    const std::uint16_t is = ImageWordAt(read, offset);
    if (was != is) differences.push_back({i, was, is});
  }
  return differences;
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
  if (!device.Erase()) {
    return Rejected(Outcome::EraseFailed, device, result_text);
  }
  if (!device.WriteAll()) {
    return Rejected(Outcome::WriteFailed, device, result_text);
  }
  std::uint8_t written[kImageSize];
  std::memcpy(written, device.Image, sizeof written);
  if (!device.Verify()) {
    RunReport report = Rejected(Outcome::VerifyFailed, device, result_text);
    report.differences = Differences(written, device.Image);
    return report;
  }
  return Report(Outcome::Reprogrammed);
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

// SPDX-License-Identifier: MIT
#include "converter_search.h"

#include "device_rule.h"

namespace lumovar {

bool IsDefaultConverter(const TFtUsbView& view) {
  // With nothing selected there is no device to name.
  return view.Current >= 0 && JudgeDevice(view.Path, DeviceUse::Program,
                                          false) == DeviceVerdict::Allowed;
}

bool FindDefaultConverter(TFtUsbView& view) {
  do {
    if (IsDefaultConverter(view)) return true;
  } while (view.Next());
  return false;
}

}  // namespace lumovar

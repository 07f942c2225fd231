// SPDX-License-Identifier: MIT
#include "converter_search.h"

#include "usb_identity.h"

namespace lumovar {

bool IsDefaultConverter(const TFtUsbView& view) {
  // With nothing selected there is no device to name.
  return view.Current >= 0 &&
         NamesIds(view.Path, kChipVendorId, kDefaultConverterProductId);
}

bool FindDefaultConverter(TFtUsbView& view) {
  do {
    if (IsDefaultConverter(view)) return true;
  } while (view.Next());
  return false;
}

}  // namespace lumovar

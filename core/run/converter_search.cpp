// SPDX-License-Identifier: MIT
#include "converter_search.h"

namespace lumovar {

bool IsDefaultConverter(const TFtUsbView& view) {
  return view.PathContains(kDefaultVendorText) &&
         view.PathContains(kDefaultProductText);
}

bool FindDefaultConverter(TFtUsbView& view) {
  do {
    if (IsDefaultConverter(view)) return true;
  } while (view.Next());
  return false;
}

}  // namespace lumovar

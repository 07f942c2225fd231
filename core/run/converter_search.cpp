#include "converter_search.h"

namespace lumovar {

bool FindDefaultConverter(TFtUsbView& view) {
  do {
    if (view.PathContains(kDefaultVendorText) &&
        view.PathContains(kDefaultProductText)) {
      return true;
    }
  } while (view.Next());
  return false;
}

}  // namespace lumovar

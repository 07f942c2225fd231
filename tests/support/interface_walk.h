// SPDX-License-Identifier: MIT
// Walking a TFtUsbView as its callers do, over device paths as the platform
// spells them: shared by the view's tests on the virtual bus and on the
// scripted SetupAPI.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ft_usb_view.h"
#include "support/usb_device_path.h"

namespace interface_walk {

using Paths = std::vector<std::string>;

// A device path as the platform spells it, with `ids` such as
// "VID_0403&PID_6001" and a distinct instance number.
inline std::string PathOf(const std::string& ids, int n) {
  return UsbDevicePath(ids, "5&1a2b3c&0&" + std::to_string(n));
}

// A path of some device that is not a converter.
inline std::string Numbered(int n) { return PathOf("VID_067B&PID_2303", n); }

inline std::string SelectedPath(const TFtUsbView& view) {
  char destination[kDevicePathSize];
  return view.GetPath(destination);
}

// The path after construction and after every Next that returned true, as a
// caller walking the view sees them. Bounded, so a Next that never returns
// false fails the test instead of hanging it.
inline Paths Walk(TFtUsbView& view) {
  Paths seen;
  if (view.Current < 0) return seen;
  do {
    seen.push_back(SelectedPath(view));
  } while (seen.size() <= static_cast<std::size_t>(kMaxInterfaces) &&
           view.Next());
  return seen;
}

}  // namespace interface_walk

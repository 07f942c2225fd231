// SPDX-License-Identifier: MIT
// Finding a converter that still has the chip vendor's default identity.
#pragma once

#include "ft_usb_view.h"

namespace lumovar {

// Texts that a default converter's device path contains: its vendor and
// product IDs.
constexpr char kDefaultVendorText[] = "_0403";
constexpr char kDefaultProductText[] = "_6001";

// Whether the selected path contains both texts.
bool IsDefaultConverter(const TFtUsbView& view);

// Walks `view` from its current selection until IsDefaultConverter (true)
// or the walk ends (false).
bool FindDefaultConverter(TFtUsbView& view);

}  // namespace lumovar

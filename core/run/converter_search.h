// SPDX-License-Identifier: MIT
// Finding a converter that still has the chip vendor's default identity.
#pragma once

#include <cstdint>

#include "ft_usb_view.h"

namespace lumovar {

// The product ID of a converter with the chip vendor's default identity
// (its vendor ID is kChipVendorId).
constexpr std::uint16_t kDefaultConverterProductId = 0x6001;

// Whether the selected path names a device with the vendor ID 0x0403 and
// the product ID 0x6001, as numbers: a text such as "_6001" elsewhere in
// the path, or the two IDs swapped, does not make one.
bool IsDefaultConverter(const TFtUsbView& view);

// Walks `view` from its current selection until IsDefaultConverter (true)
// or the walk ends (false).
bool FindDefaultConverter(TFtUsbView& view);

}  // namespace lumovar

// SPDX-License-Identifier: MIT
// Finding a converter that still has the chip vendor's default identity.
#pragma once

#include "ft_usb_view.h"

namespace lumovar {

// Whether the selected path names a device that a run may program
// (JudgeDevice, DeviceUse::Program): the vendor ID 0x0403 and the product
// ID 0x6001, as numbers; a text such as "_6001" elsewhere in the path, or
// the two IDs swapped, does not make one.
bool IsDefaultConverter(const TFtUsbView& view);

// Walks `view` from its current selection until IsDefaultConverter (true)
// or the walk ends (false).
bool FindDefaultConverter(TFtUsbView& view);

}  // namespace lumovar

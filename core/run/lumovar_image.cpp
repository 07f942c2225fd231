// SPDX-License-Identifier: MIT
#include "lumovar_image.h"

#include "string_descriptor.h"
#include "usb_identity.h"

namespace lumovar {

bool LayOutImage(TFtE2Data& data) { return LayOutImage(data, kSerialNumber); }

bool LayOutImage(TFtE2Data& data, const char* serial_number) {
  if (!data.Build(kManufacturer, kProduct, "", false, false, false, false,
                  false, false, kUsbVersion)) {
    return false;
  }
  // No descriptor can be longer than the string area; one that does not fit
  // is refused whole, never cut short or left out.
  std::uint8_t serial[kStringAreaEnd - kStringAreaStart];
  std::uint8_t empty_prefix[2];
  if (WriteStringDescriptor(serial, serial_number, sizeof serial) == 0 ||
      !data.SetSerialDescriptor(serial) ||
      WriteStringDescriptor(empty_prefix, "", sizeof empty_prefix) == 0 ||
      !data.AppendPortNamePrefix(empty_prefix)) {
    return false;
  }
  data.SetVendorId(kChipVendorId);
  data.SetProductId(kLumovarProductId);
  return true;
}

}  // namespace lumovar

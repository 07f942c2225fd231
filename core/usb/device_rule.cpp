// SPDX-License-Identifier: MIT
#include "device_rule.h"

namespace {

// Decides from the vendor and product IDs in a path whether a device may be used. JudgeDevice
// settles the vendor first, then lets `force` or the uses listed in WrittenBy settle the product.
bool WrittenBy(DeviceUse use, std::uint16_t product) {
  switch (use) {
    case DeviceUse::Read:
      return true;
    case DeviceUse::Program:
      return product == kDefaultProductId;
    case DeviceUse::Restore:
      return product == kDefaultProductId || product == kLumovarProductId;
  }
  return false;
}

}  // namespace

DeviceVerdict JudgeDevice(std::string_view path, DeviceUse use, bool force) {
  const auto identity = ParseUsbIdentity(path);
  // Tested before `force` is looked at, so forcing cannot get past a foreign or unreadable
  // identity.
  if (!identity || identity->vendor != kChipVendorId) {
    return DeviceVerdict::NotChipVendor;
  }
  if (force || WrittenBy(use, identity->product)) return DeviceVerdict::Allowed;
  return DeviceVerdict::NotForUse;
}

bool IsFt232Family(const UsbIdentity& identity) {
  return identity.vendor == kChipVendorId &&
         (identity.product == kDefaultProductId ||
          identity.product == kLumovarProductId);
}

// SPDX-License-Identifier: MIT
#include "device_interface.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

HDEVINFO OpenPresentInterfaces(const GUID* guid) {
  return SetupDiGetClassDevsA(guid, nullptr, nullptr,
                              DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
}

SP_DEVICE_INTERFACE_DATA NewInterfaceRecord() {
  SP_DEVICE_INTERFACE_DATA record{};
  record.cbSize = sizeof record;
  return record;
}

bool ReadInterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* record,
                       char* path, SP_DEVINFO_DATA* device) {
  constexpr std::size_t kPathOffset =
      offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
  DWORD required = 0;
  SetupDiGetDeviceInterfaceDetailA(set, record, nullptr, 0, &required, nullptr);
  // Too small for the header and a terminator, or too long for a path: a
  // path cut short could name another device, so it counts as not fetched.
  if (required <= kPathOffset || required - kPathOffset > kDevicePathSize) {
    return false;
  }
  const DWORD allocated = required;
  auto* detail =
      static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(std::malloc(allocated));
  if (!detail) return false;
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  bool fetched = false;
  if (SetupDiGetDeviceInterfaceDetailA(set, record, detail, allocated,
                                       &required, device)) {
    const char* given = reinterpret_cast<const char*>(detail) + kPathOffset;
    const std::size_t room = allocated - kPathOffset;
    // The platform promises a terminator; take the path only if it is there.
    const void* end = std::memchr(given, '\0', room);
    if (end) {
      std::memcpy(path, given, static_cast<const char*>(end) - given + 1);
      fetched = true;
    }
  }
  std::free(detail);
  return fetched;
}

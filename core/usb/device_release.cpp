// SPDX-License-Identifier: MIT
#include "device_release.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "device_interface.h"

namespace {

// Gets a device's release number out of the first hardware ID the platform lists for it.
// ReadInterfaceRelease finds the interface again by index, compares its path, and only then has
// ReadHardwareIdsRelease fetch the IDs. The text goes on through ReleaseInHardwareIds to
// ReleaseInId, which does the parsing. A step that fails gives an empty result, which stays
// distinct from a release of 0.
constexpr std::string_view kRevisionTag = "&REV_";
constexpr std::size_t kRevisionDigits = 4;
// Far more than any device's hardware IDs take; a larger size is the
// platform's mistake, not a reason to allocate it.
constexpr DWORD kMaxHardwareIdsSize = 64 * 1024;

DeviceRelease ReleaseInId(std::string_view id) {
  const std::size_t tag = id.find(kRevisionTag);
  if (tag == std::string_view::npos) return std::nullopt;
  const std::string_view digits = id.substr(tag + kRevisionTag.size());
  // "&REV_0600" and "&REV_0600&MI_00" both give 0x0600, while "&REV_06001" is refused rather than
  // cut to four digits.
  if (digits.size() < kRevisionDigits ||
      (digits.size() > kRevisionDigits && digits[kRevisionDigits] != '&')) {
    return std::nullopt;
  }
  std::uint16_t release = 0;
  for (std::size_t i = 0; i < kRevisionDigits; ++i) {
    // The cctype functions are undefined for negative values, which a plain char above 0x7F may
    // be.
    const auto digit = static_cast<unsigned char>(digits[i]);
    if (!std::isxdigit(digit)) return std::nullopt;
    const int value =
        std::isdigit(digit) ? digit - '0' : std::toupper(digit) - 'A' + 10;
    // Four hex digits fill 16 bits exactly, so the cast loses nothing: "0600" goes 0, 6, 0x60,
    // 0x600.
    release = static_cast<std::uint16_t>(release * 16 + value);
  }
  return release;
}

DeviceRelease ReadHardwareIdsRelease(HDEVINFO set, SP_DEVINFO_DATA* device) {
  DWORD required = 0;
  // With no buffer this call is expected to fail; only the size it leaves in `required` counts.
  SetupDiGetDeviceRegistryPropertyA(set, device, SPDRP_HARDWAREID, nullptr,
                                    nullptr, 0, &required);
  if (required == 0 || required > kMaxHardwareIdsSize) return std::nullopt;
  std::vector<char> ids(required);
  DWORD type = 0;
  if (!SetupDiGetDeviceRegistryPropertyA(set, device, SPDRP_HARDWAREID, &type,
                                         reinterpret_cast<BYTE*>(ids.data()),
                                         required, &required) ||
      type != REG_MULTI_SZ) {
    return std::nullopt;
  }
  return ReleaseInHardwareIds(ids.data(),
                              std::min<std::size_t>(required, ids.size()));
}

}  // namespace

DeviceRelease ReleaseInHardwareIds(const char* ids, std::size_t size) {
  const std::string_view all(ids, size);
  // Without a NUL, find gives npos and substr takes everything, so unterminated data is read up to
  // `size` and no further.
  return ReleaseInId(all.substr(0, all.find('\0')));
}

DeviceRelease ReadInterfaceRelease(const GUID* guid, std::int32_t index,
                                   const char* path) {
  const HDEVINFO set = OpenPresentInterfaces(guid);
  if (set == INVALID_HANDLE_VALUE) return std::nullopt;
  DeviceRelease release;
  SP_DEVICE_INTERFACE_DATA record = NewInterfaceRecord();
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  char listed[kDevicePathSize] = "";
  if (SetupDiEnumDeviceInterfaces(set, nullptr, guid, index, &record) &&
      ReadInterfacePath(set, &record, listed, &device) &&
      std::strcmp(listed, path) == 0) {
    // `device` belongs to `set`, so the IDs are read before the set is destroyed.
    release = ReadHardwareIdsRelease(set, &device);
  }
  SetupDiDestroyDeviceInfoList(set);
  return release;
}

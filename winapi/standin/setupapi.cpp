// SPDX-License-Identifier: MIT
// The SetupAPI calls that list device interfaces, over the installed USB
// host. A device information set is a snapshot of one host device list.
#include <cstddef>
#include <cstring>
#include <string>

#include "handle_table.h"
#include "usb_host.h"
#include "win32_api.h"

namespace {

struct DeviceInfoSet {
  usbhost::DeviceList list;
};

using DeviceInfoSets = winapi_standin::HandleTable<DeviceInfoSet>;

DeviceInfoSets& OpenSets() {
  static DeviceInfoSets table(0x40000000);
  return table;
}

constexpr DWORD kSupportedFlags = DIGCF_PRESENT | DIGCF_DEVICEINTERFACE;
constexpr std::size_t kPathOffset =
    offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);

bool SameGuid(const GUID& a, const GUID& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

BOOL Succeed() {
  SetLastError(ERROR_SUCCESS);
  return 1;
}

// The path that an interface record filled by this set stands for, or null.
// The record carries the path's address, as the platform's records carry a
// pointer of its own; anything not inside this set's list is refused.
const std::string* PathOf(const DeviceInfoSet& set,
                          const SP_DEVICE_INTERFACE_DATA* record) {
  if (!record || record->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    return nullptr;
  }
  const auto& paths = set.list.paths;
  const auto first = reinterpret_cast<ULONG_PTR>(paths.data());
  const ULONG_PTR offset = record->Reserved - first;  // wraps when below
  const ULONG_PTR size = sizeof(std::string);
  if (paths.empty() || record->Reserved < first ||
      offset / size >= paths.size() || offset % size != 0) {
    return nullptr;
  }
  return &paths[offset / size];
}

}  // namespace

HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator,
                              HWND /*hwndParent: no window is asked*/,
                              DWORD Flags) {
  if (Flags != kSupportedFlags) {
    Fail(ERROR_INVALID_FLAGS);
    return INVALID_HANDLE_VALUE;
  }
  if (!ClassGuid || Enumerator) {
    Fail(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto set = std::make_shared<DeviceInfoSet>();
  if (SameGuid(*ClassGuid, GUID_DEVINTERFACE_USB_DEVICE)) {
    set->list = usbhost::InstalledHost().PresentDevices();
    if (set->list.status != usbhost::Status::Ok) {
      Fail(ERROR_GEN_FAILURE);
      return INVALID_HANDLE_VALUE;
    }
  }
  Succeed();
  return OpenSets().Add(std::move(set));
}

BOOL SetupDiEnumDeviceInterfaces(
    HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA /*DeviceInfoData: no filter*/,
    const GUID* InterfaceClassGuid, DWORD MemberIndex,
    PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData) {
  const auto set = OpenSets().Find(DeviceInfoSet);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  if (!DeviceInterfaceData ||
      DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    return Fail(ERROR_INVALID_USER_BUFFER);
  }
  if (!InterfaceClassGuid ||
      !SameGuid(*InterfaceClassGuid, GUID_DEVINTERFACE_USB_DEVICE)) {
    return Fail(ERROR_NO_MORE_ITEMS);
  }
  const auto& paths = set->list.paths;
  if (MemberIndex >= paths.size()) return Fail(ERROR_NO_MORE_ITEMS);
  DeviceInterfaceData->InterfaceClassGuid = GUID_DEVINTERFACE_USB_DEVICE;
  DeviceInterfaceData->Flags = 0;
  DeviceInterfaceData->Reserved =
      reinterpret_cast<ULONG_PTR>(&paths[MemberIndex]);
  return Succeed();
}

BOOL SetupDiGetDeviceInterfaceDetailA(
    HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A DeviceInterfaceDetailData,
    DWORD DeviceInterfaceDetailDataSize, LPDWORD RequiredSize,
    PSP_DEVINFO_DATA /*DeviceInfoData: not filled*/) {
  const auto set = OpenSets().Find(DeviceInfoSet);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  const std::string* path = PathOf(*set, DeviceInterfaceData);
  if (!path) return Fail(ERROR_INVALID_PARAMETER);
  if (!DeviceInterfaceDetailData && DeviceInterfaceDetailDataSize != 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const std::size_t needed = kPathOffset + path->size() + 1;
  if (needed > 0xFFFFFFFFu) return Fail(ERROR_GEN_FAILURE);
  if (RequiredSize) *RequiredSize = static_cast<DWORD>(needed);
  if (!DeviceInterfaceDetailData) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (DeviceInterfaceDetailData->cbSize !=
      sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) {
    return Fail(ERROR_INVALID_USER_BUFFER);
  }
  if (DeviceInterfaceDetailDataSize < needed) {
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  // The path runs on past the declared one-character array, into the room
  // that the caller allocated behind the header.
  char* destination =
      reinterpret_cast<char*>(DeviceInterfaceDetailData) + kPathOffset;
  std::memcpy(destination, path->c_str(), path->size() + 1);
  return Succeed();
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
  if (!OpenSets().Remove(DeviceInfoSet)) return Fail(ERROR_INVALID_HANDLE);
  return Succeed();
}

// SPDX-License-Identifier: MIT
// The SetupAPI calls that list device interfaces and tell a device's
// hardware IDs, over the installed USB host. A device information set is a
// snapshot of one host device list.
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "handle_table.h"
#include "hardware_id.h"
#include "usb_host.h"
#include "win32_api.h"

namespace {

// The list is complete before the set enters the table and must not change afterwards: records
// handed to callers carry addresses of its path strings, which a reallocation would make stale.
struct DeviceInfoSet {
  usbhost::DeviceList list;
};

using DeviceInfoSets = winapi_standin::HandleTable<DeviceInfoSet>;

DeviceInfoSets& OpenSets() {
  // Starts far above the device handles, which begin at 4, so that a set's handle is not found in
  // the device table, nor a device's here.
  static DeviceInfoSets table(0x40000000);
  return table;
}

constexpr DWORD kSupportedFlags = DIGCF_PRESENT | DIGCF_DEVICEINTERFACE;
// Sizes are counted from this offset and not from the record's sizeof, which also includes the
// padding after the one-character array.
constexpr std::size_t kPathOffset =
    offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);

bool SameGuid(const GUID& a, const GUID& b) {
  // Comparing bytes is enough because the fields, 4 + 2 + 2 + 8 bytes, fill the structure without
  // padding.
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

// The USB device setup class, {36FC9E60-C465-11CF-8056-444553540000}.
constexpr GUID kUsbDeviceClass = {
    0x36FC9E60,
    0xC465,
    0x11CF,
    {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The index in this set's list of the device that a record filled by this
// set stands for, or nothing. The record carries the address of the
// device's path, as the platform's records carry a pointer of its own;
// anything not inside this set's list is refused.
std::optional<std::size_t> IndexOf(const DeviceInfoSet& set,
                                   ULONG_PTR reserved) {
  const auto& paths = set.list.paths;
  const auto first = reinterpret_cast<ULONG_PTR>(paths.data());
  const ULONG_PTR offset = reserved - first;  // wraps when below
  const ULONG_PTR size = sizeof(std::string);
  // The address must fall exactly on the start of a string in the list. If a string takes 32
  // bytes, offset 64 gives index 2, while offset 70 leaves a remainder of 6 and is refused. The
  // test for an empty list comes first, as there is then no element to point at.
  if (paths.empty() || reserved < first || offset / size >= paths.size() ||
      offset % size != 0) {
    return std::nullopt;
  }
  return offset / size;
}

// Serves interface and device records alike, since both have cbSize and Reserved. A null record or
// a wrong cbSize gives nothing, just like a foreign address, so callers report one error for all
// three.
template <typename Record>
std::optional<std::size_t> IndexOf(const DeviceInfoSet& set,
                                   const Record* record) {
  if (!record || record->cbSize != sizeof(Record)) return std::nullopt;
  return IndexOf(set, record->Reserved);
}

// The inverse of IndexOf: the address stored here is what IndexOf later turns back into the index.
// It stays valid as long as the set does.
ULONG_PTR RecordOf(const DeviceInfoSet& set, std::size_t index) {
  return reinterpret_cast<ULONG_PTR>(&set.list.paths[index]);
}

// Leaves cbSize as the caller set it; the caller of this function must have checked it. DevInst
// counts from 1, so the first device does not get 0.
void FillDevice(const DeviceInfoSet& set, std::size_t index,
                SP_DEVINFO_DATA* device) {
  device->ClassGuid = kUsbDeviceClass;
  device->DevInst = static_cast<DWORD>(index + 1);
  device->Reserved = RecordOf(set, index);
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
  // For any other class the host is not asked. The call still succeeds with an empty set, which
  // needs destroying like any other.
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
  // A missing or different class is treated as one without interfaces, so an enumerating caller
  // simply sees the end of the list.
  if (!InterfaceClassGuid ||
      !SameGuid(*InterfaceClassGuid, GUID_DEVINTERFACE_USB_DEVICE)) {
    return Fail(ERROR_NO_MORE_ITEMS);
  }
  const auto& paths = set->list.paths;
  // The index counts from 0: with two paths, 0 and 1 fill the record and 2 ends the enumeration.
  if (MemberIndex >= paths.size()) return Fail(ERROR_NO_MORE_ITEMS);
  DeviceInterfaceData->InterfaceClassGuid = GUID_DEVINTERFACE_USB_DEVICE;
  DeviceInterfaceData->Flags = 0;
  DeviceInterfaceData->Reserved = RecordOf(*set, MemberIndex);
  return Succeed();
}

BOOL SetupDiGetDeviceInterfaceDetailA(
    HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A DeviceInterfaceDetailData,
    DWORD DeviceInterfaceDetailDataSize, LPDWORD RequiredSize,
    PSP_DEVINFO_DATA DeviceInfoData) {
  const auto set = OpenSets().Find(DeviceInfoSet);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  const auto index = IndexOf(*set, DeviceInterfaceData);
  if (!index) return Fail(ERROR_INVALID_PARAMETER);
  if (!DeviceInterfaceDetailData && DeviceInterfaceDetailDataSize != 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // Checked before anything is stored, so a bad device record leaves the size location untouched
  // as well.
  if (DeviceInfoData && DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) {
    return Fail(ERROR_INVALID_USER_BUFFER);
  }
  const std::string& path = set->list.paths[*index];
  // Header, path and terminator: with the path at offset 4, a path of 20 characters needs 4 + 20 +
  // 1 = 25 bytes.
  const std::size_t needed = kPathOffset + path.size() + 1;
  // Must come before the cast below, which would cut a larger size down to its low 32 bits.
  if (needed > 0xFFFFFFFFu) return Fail(ERROR_GEN_FAILURE);
  // The size and the device record are stored before the buffer is looked at, because the usual
  // first call passes no buffer and needs both although it fails.
  if (RequiredSize) *RequiredSize = static_cast<DWORD>(needed);
  if (DeviceInfoData) FillDevice(*set, *index, DeviceInfoData);
  if (!DeviceInterfaceDetailData) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // cbSize holds the size of the declared record, not of the larger block that the caller
  // allocated; that size comes in as DeviceInterfaceDetailDataSize.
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
  std::memcpy(destination, path.c_str(), path.size() + 1);
  return Succeed();
}

BOOL SetupDiGetDeviceRegistryPropertyA(
    HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Property,
    PDWORD PropertyRegDataType, PBYTE PropertyBuffer, DWORD PropertyBufferSize,
    PDWORD RequiredSize) {
  const auto set = OpenSets().Find(DeviceInfoSet);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  const auto index = IndexOf(*set, DeviceInfoData);
  if (!index) return Fail(ERROR_INVALID_PARAMETER);
  if (Property != SPDRP_HARDWAREID) return Fail(ERROR_INVALID_DATA);
  if (!PropertyBuffer && PropertyBufferSize != 0) {
    return Fail(ERROR_INVALID_DATA);
  }
  // One index serves the paths, ids and releases, so the three lists must run in step, with one
  // entry for each device.
  const std::string ids = winapi_standin::HardwareIds(
      set->list.ids[*index], set->list.releases[*index]);
  // Stored ahead of the buffer test, so a caller can learn the size from the failing call and come
  // back with enough room.
  if (RequiredSize) *RequiredSize = static_cast<DWORD>(ids.size());
  if (PropertyRegDataType) *PropertyRegDataType = REG_MULTI_SZ;
  if (!PropertyBuffer || PropertyBufferSize < ids.size()) {
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  // Copies by size and not as a C string, which would stop at the NUL after the first ID.
  std::memcpy(PropertyBuffer, ids.data(), ids.size());
  return Succeed();
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
  // Once the handle is gone, records filled from this set are of no more use: calls that take them
  // look up the set first and fail there.
  if (!OpenSets().Remove(DeviceInfoSet)) return Fail(ERROR_INVALID_HANDLE);
  return Succeed();
}

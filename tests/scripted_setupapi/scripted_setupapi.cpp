// SPDX-License-Identifier: MIT
#include "scripted_setupapi.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include "win32_api.h"

namespace scripted_setupapi {
namespace {

// Where the path's characters start inside the detail record. The structure's size would not do
// here, as it also counts the one-character array and any padding after it.
constexpr std::size_t kPathOffset =
    offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);

// Set only while a ScopedScript lives. The calls that take a set look it up in open_sets before
// they touch the script, and the destructor empties both, so a known set implies an installed
// script.
std::optional<Script> script;
std::set<HDEVINFO> open_sets;
// Counts on across scripts, so a handle kept from an earlier one never matches a later set. The
// first handle is 1, not null.
std::uintptr_t sets_made = 0;

// Leaves `error` as the last error, and returns what a call ending with it
// returns.
BOOL Finish(DWORD error) {
  SetLastError(error);
  return error == ERROR_SUCCESS;
}

bool IsUsbClass(const GUID* guid) {
  return guid &&
         std::memcmp(guid, &GUID_DEVINTERFACE_USB_DEVICE, sizeof(GUID)) == 0;
}

// The scripted interface that a record filled by SetupDiEnumDeviceInterfaces
// (or a device record filled by the detail call) stands for: it carries the
// index, plus one so that a zeroed record is none.
template <typename Record>
const Interface* InterfaceOf(const Record* record) {
  // With three interfaces, 1 to 3 give indexes 0 to 2, while 0 and 4 give null.
  if (!record || record->Reserved == 0 ||
      record->Reserved > script->interfaces.size()) {
    return nullptr;
  }
  return &script->interfaces[record->Reserved - 1];
}

}  // namespace

// Scripts do not stack: a second one replaces the first, and whichever goes first leaves none
// installed.
ScopedScript::ScopedScript(Script installed) { script = std::move(installed); }

ScopedScript::~ScopedScript() {
  EXPECT_TRUE(open_sets.empty()) << "device information sets left open";
  // Cleared after the check, so a set left open fails this test alone and its handle is unknown to
  // the next script.
  open_sets.clear();
  script.reset();
}

}  // namespace scripted_setupapi

using scripted_setupapi::Answer;
using scripted_setupapi::Finish;
using scripted_setupapi::open_sets;
using scripted_setupapi::script;

// What the core's calls reach in place of the platform's.
extern "C" {

HDEVINFO __wrap_SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR, HWND,
                                     DWORD) {
  if (!script) {
    ADD_FAILURE() << "a SetupAPI call with no script installed";
    Finish(ERROR_GEN_FAILURE);
    // This call reports failure with INVALID_HANDLE_VALUE, not with null.
    return INVALID_HANDLE_VALUE;
  }
  EXPECT_TRUE(scripted_setupapi::IsUsbClass(ClassGuid));
  const auto set = reinterpret_cast<HDEVINFO>(++scripted_setupapi::sets_made);
  open_sets.insert(set);
  Finish(ERROR_SUCCESS);
  return set;
}

BOOL __wrap_SetupDiEnumDeviceInterfaces(
    HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA, const GUID* InterfaceClassGuid,
    DWORD MemberIndex, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData) {
  if (!open_sets.count(DeviceInfoSet)) return Finish(ERROR_INVALID_HANDLE);
  if (!DeviceInterfaceData) return Finish(ERROR_INVALID_USER_BUFFER);
  EXPECT_TRUE(scripted_setupapi::IsUsbClass(InterfaceClassGuid));
  if (MemberIndex >= script->interfaces.size()) {
    return Finish(script->fails_past_end ? ERROR_GEN_FAILURE
                                         : ERROR_NO_MORE_ITEMS);
  }
  // The error differs from ERROR_NO_MORE_ITEMS, so a caller can tell a failing index from the end.
  // The record stays unfilled.
  if (script->interfaces[MemberIndex].answer == Answer::NoInterface) {
    return Finish(ERROR_GEN_FAILURE);
  }
  DeviceInterfaceData->InterfaceClassGuid = GUID_DEVINTERFACE_USB_DEVICE;
  DeviceInterfaceData->Flags = 0;
  DeviceInterfaceData->Reserved = MemberIndex + 1;
  return Finish(ERROR_SUCCESS);
}

BOOL __wrap_SetupDiGetDeviceInterfaceDetailA(
    HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A DeviceInterfaceDetailData,
    DWORD DeviceInterfaceDetailDataSize, LPDWORD RequiredSize,
    PSP_DEVINFO_DATA DeviceInfoData) {
  if (!open_sets.count(DeviceInfoSet)) return Finish(ERROR_INVALID_HANDLE);
  const auto* entry = scripted_setupapi::InterfaceOf(DeviceInterfaceData);
  if (!entry) return Finish(ERROR_INVALID_PARAMETER);
  // Comes before RequiredSize is written, so the caller's size variable keeps what it held.
  if (entry->answer == Answer::NoPathSize) return Finish(ERROR_GEN_FAILURE);
  // A path of 23 characters needs kPathOffset + 24 bytes, the last for its terminator.
  const std::size_t needed =
      scripted_setupapi::kPathOffset + entry->path.size() + 1;
  if (RequiredSize) *RequiredSize = static_cast<DWORD>(needed);
  // Filled even when the call then fails for want of a buffer, so a size query is enough to ask
  // for the hardware IDs next.
  if (DeviceInfoData) DeviceInfoData->Reserved = DeviceInterfaceData->Reserved;
  if (!DeviceInterfaceDetailData || DeviceInterfaceDetailDataSize < needed) {
    return Finish(ERROR_INSUFFICIENT_BUFFER);
  }
  // Tested after the buffer check: the size query looks normal, and only the call with a large
  // enough buffer fails.
  if (entry->answer == Answer::NoPath) return Finish(ERROR_GEN_FAILURE);
  std::memcpy(reinterpret_cast<char*>(DeviceInterfaceDetailData) +
                  scripted_setupapi::kPathOffset,
              entry->path.c_str(), entry->path.size() + 1);
  return Finish(ERROR_SUCCESS);
}

BOOL __wrap_SetupDiGetDeviceRegistryPropertyA(
    HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Property,
    PDWORD PropertyRegDataType, PBYTE PropertyBuffer, DWORD PropertyBufferSize,
    PDWORD RequiredSize) {
  if (!open_sets.count(DeviceInfoSet)) return Finish(ERROR_INVALID_HANDLE);
  const auto* entry = scripted_setupapi::InterfaceOf(DeviceInfoData);
  if (!entry) return Finish(ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Property, SPDRP_HARDWAREID);
  if (!entry->hardware_ids) return Finish(ERROR_INVALID_DATA);
  const std::string& ids = *entry->hardware_ids;
  if (RequiredSize) *RequiredSize = static_cast<DWORD>(ids.size());
  // Type and size are both told before the buffer is judged, so a query without a buffer learns
  // them.
  if (PropertyRegDataType) *PropertyRegDataType = entry->hardware_ids_type;
  if (!PropertyBuffer || PropertyBufferSize < ids.size()) {
    return Finish(ERROR_INSUFFICIENT_BUFFER);
  }
  // Copies by length, since the IDs hold zeros between them, and adds no terminator: a script can
  // hand out an unterminated string.
  std::memcpy(PropertyBuffer, ids.data(), ids.size());
  return Finish(ERROR_SUCCESS);
}

BOOL __wrap_SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
  // A set destroyed twice is no longer found the second time, and that call fails.
  if (!open_sets.erase(DeviceInfoSet)) return Finish(ERROR_INVALID_HANDLE);
  return Finish(ERROR_SUCCESS);
}

}  // extern "C"

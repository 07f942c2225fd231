// SPDX-License-Identifier: MIT
// The stand-in's SetupAPI calls as its tests make them: a set that is
// destroyed at the end of its scope, fresh records, and each call's outcome
// as one error code.
#pragma once

#include "win32_api.h"

namespace setupapi_calls {

constexpr DWORD kPresentInterfaces = DIGCF_PRESENT | DIGCF_DEVICEINTERFACE;

// A value no call leaves in the last error, so a failure that forgets to set
// it shows instead of passing on the previous call's error.
constexpr DWORD kUntouched = 0xDEADBEEF;

inline HDEVINFO OpenSet(const GUID* guid = &GUID_DEVINTERFACE_USB_DEVICE) {
  SetLastError(kUntouched);
  return SetupDiGetClassDevsA(guid, nullptr, nullptr, kPresentInterfaces);
}

// Destroys the set at the end of the scope, whatever the test checked.
class ScopedSet {
 public:
  explicit ScopedSet(HDEVINFO set) : set_(set) {}
  ~ScopedSet() {
    if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
  }
  ScopedSet(const ScopedSet&) = delete;
  ScopedSet& operator=(const ScopedSet&) = delete;
  HDEVINFO get() const { return set_; }

 private:
  HDEVINFO set_;
};

inline SP_DEVICE_INTERFACE_DATA NewRecord() {
  SP_DEVICE_INTERFACE_DATA record{};
  record.cbSize = sizeof record;
  return record;
}

// ERROR_SUCCESS when the call succeeded, otherwise the error it left.
inline DWORD Outcome(BOOL result) {
  return result ? ERROR_SUCCESS : GetLastError();
}

inline DWORD EnumAt(HDEVINFO set, DWORD index, SP_DEVICE_INTERFACE_DATA& record,
                    const GUID* guid = &GUID_DEVINTERFACE_USB_DEVICE) {
  SetLastError(kUntouched);
  return Outcome(
      SetupDiEnumDeviceInterfaces(set, nullptr, guid, index, &record));
}

inline DWORD EnumAt(HDEVINFO set, DWORD index) {
  SP_DEVICE_INTERFACE_DATA record = NewRecord();
  return EnumAt(set, index, record);
}

}  // namespace setupapi_calls

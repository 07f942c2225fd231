// SPDX-License-Identifier: MIT
#include "ft_usb_view.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kPresentInterfaces = DIGCF_PRESENT | DIGCF_DEVICEINTERFACE;

SP_DEVICE_INTERFACE_DATA NewInterfaceRecord() {
  SP_DEVICE_INTERFACE_DATA record{};
  record.cbSize = sizeof record;
  return record;
}

}  // namespace

TFtUsbView::TFtUsbView(const GUID* guid)
    : Path{}, Current(-1), Count(0), Guid(guid) {
  Count = Enumerate();
  if (!First()) Current = -1;
}

HDEVINFO TFtUsbView::OpenSet() const {
  return SetupDiGetClassDevsA(Guid, nullptr, nullptr, kPresentInterfaces);
}

std::int32_t TFtUsbView::Enumerate() {
  HDEVINFO set = OpenSet();
  // Without a set there is nothing to count; every enumeration would fail.
  if (set == INVALID_HANDLE_VALUE) return 0;
  SP_DEVICE_INTERFACE_DATA record = NewInterfaceRecord();
  std::int32_t index = 0;
  while (index < kMaxInterfaces) {
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, Guid, index, &record) &&
        GetLastError() == ERROR_NO_MORE_ITEMS) {
      break;
    }
    ++index;  // an index that failed otherwise still counts
  }
  SetupDiDestroyDeviceInfoList(set);
  return index;
}

bool TFtUsbView::Select(std::int32_t index) {
  bool result = false;
  HDEVINFO set = OpenSet();
  SP_DEVICE_INTERFACE_DATA record = NewInterfaceRecord();
  if (SetupDiEnumDeviceInterfaces(set, nullptr, Guid, index, &record)) {
    ReadDevicePath(set, &record);
    result = true;
  }
  SetupDiDestroyDeviceInfoList(set);
  return result;
}

bool TFtUsbView::First() {
  if (Count <= 0) return false;
  Current = 0;
  return Select(0);
}

bool TFtUsbView::Next() {
  if (Current < 0) return false;
  ++Current;
  if (Current < Count) return Select(Current);
  --Current;
  return false;
}

char* TFtUsbView::GetPath(char* destination) const {
  if (Current < 0) {
    destination[0] = '\0';
  } else {
    std::memcpy(destination, Path, std::strlen(Path) + 1);
  }
  return destination;
}

bool TFtUsbView::PathContains(const char* text) const {
  return Current >= 0 && std::strstr(Path, text) != nullptr;
}

void TFtUsbView::ReadDevicePath(HDEVINFO set,
                                SP_DEVICE_INTERFACE_DATA* record) {
  constexpr std::size_t kPathOffset =
      offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
  DWORD required = 0;
  SetupDiGetDeviceInterfaceDetailA(set, record, nullptr, 0, &required, nullptr);
  // Too small for the header and a terminator, or too long for Path: a path
  // cut short could name another device, so it counts as not fetched.
  if (required <= kPathOffset || required - kPathOffset > kDevicePathSize) {
    return;
  }
  const DWORD allocated = required;
  auto* detail =
      static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(std::malloc(allocated));
  if (!detail) return;
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  if (SetupDiGetDeviceInterfaceDetailA(set, record, detail, allocated,
                                       &required, nullptr)) {
    const char* path = reinterpret_cast<const char*>(detail) + kPathOffset;
    const std::size_t room = allocated - kPathOffset;
    // The platform promises a terminator; take the path only if it is there.
    const void* end = std::memchr(path, '\0', room);
    if (end) std::memcpy(Path, path, static_cast<const char*>(end) - path + 1);
  }
  std::free(detail);
}

// SPDX-License-Identifier: MIT
#include "ft_usb_view.h"

#include <cstring>

#include "device_interface.h"

// Walks the interfaces of one class by index, opening a fresh device set for the count and for
// each selection. The constructor counts first, because First and Next take Count as their limit,
// and then selects index 0. GetPath and PathContains read only the stored Path. A negative Current
// means nothing is selected, and Next, GetPath and PathContains test for it first.
TFtUsbView::TFtUsbView(const GUID* guid)
    : Path{}, Current(-1), Count(0), Guid(guid) {
  Count = Enumerate();
  if (!First()) Current = -1;
}

HDEVINFO TFtUsbView::OpenSet() const { return OpenPresentInterfaces(Guid); }

std::int32_t TFtUsbView::Enumerate() {
  HDEVINFO set = OpenSet();
  // Without a set there is nothing to count; every enumeration would fail.
  if (set == INVALID_HANDLE_VALUE) return 0;
  SP_DEVICE_INTERFACE_DATA record = NewInterfaceRecord();
  std::int32_t index = 0;
  while (index < kMaxInterfaces) {
    // The error code is read only after a failed call, since a successful one need not reset it.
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
    ReadInterfacePath(set, &record, Path, nullptr);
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
  // Stepping back keeps Current on the last index, so asking again fails the same way: with a
  // Count of 3 it stays at 2.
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

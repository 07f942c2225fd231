// SPDX-License-Identifier: MIT
// A cursor over the present device interfaces of one class, in the
// platform's order: it counts them once, selects the first, and moves on one
// at a time. Every selection asks the platform afresh; nothing but the
// selected index, the count and the selected path is kept.
#pragma once

#include <cstdint>

#include "ft_usb_dev.h"
#include "win32_api.h"

class TFtUsbView {
 public:
  // `guid` is kept by pointer and must outlive the view.
  explicit TFtUsbView(const GUID* guid);
  TFtUsbView(const TFtUsbView&) = delete;
  TFtUsbView& operator=(const TFtUsbView&) = delete;

  // Selects the next interface; false at the last one, when nothing is
  // selected, or when the platform no longer has the next one.
  bool Next();

  // Copies the selected path (empty when nothing is selected) into
  // `destination`, which has room for kDevicePathSize characters.
  char* GetPath(char* destination) const;

  // Whether the selected path contains `text`, bytes compared exactly.
  bool PathContains(const char* text) const;

  char Path[kDevicePathSize];
  std::int32_t Current;
  std::int32_t Count;
  const GUID* Guid;

 private:
  // Counts the present interfaces, those the platform fails to report
  // included; stops at the first index past the end, or after
  // kMaxInterfaces when the platform never says it has no more.
  std::int32_t Enumerate();
  bool Select(std::int32_t index);
  bool First();

  HDEVINFO OpenSet() const;
};

// More interfaces than any bus holds: a count that reaches it means the
// platform kept answering errors.
constexpr std::int32_t kMaxInterfaces = 4096;

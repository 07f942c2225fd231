// SPDX-License-Identifier: MIT
#include "write_unlock.h"

#include "ft_vendor_requests.h"
#include "latency_timer.h"

namespace winapi_standin {

void WriteUnlock::BeforeWrite(usbhost::UsbConnection& device) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (tried_) return;
  tried_ = true;
  std::uint8_t old_latency = 0;
  if (GetLatencyTimer(device, "write unlock: read the latency timer",
                      old_latency) != usbhost::Status::Ok) {
    return;
  }
  if (SetLatencyTimer(device, "write unlock: set the latency timer to 0x77",
                      usbhost::kFtWriteUnlockLatency) != usbhost::Status::Ok) {
    return;
  }
  old_latency_ = old_latency;
  // Only the log shows whether it took: writes that did not stick fail the
  // core's read-back either way.
  std::uint8_t now = 0;
  GetLatencyTimer(device, "write unlock: read the latency timer back", now);
}

void WriteUnlock::Undo(usbhost::UsbConnection& device) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!old_latency_) return;
  SetLatencyTimer(device, "CloseHandle: set the latency timer back",
                  *old_latency_);
  old_latency_.reset();
}

}  // namespace winapi_standin

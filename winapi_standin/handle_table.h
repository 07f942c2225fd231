// The open device handles of the process. Handle values are never reused, so
// a stale handle fails instead of reaching another device.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "usbhost/usb_host.h"
#include "win32_api.h"

namespace winapi_standin {

class HandleTable {
 public:
  static HandleTable& Instance();

  HANDLE Add(std::shared_ptr<usbhost::UsbConnection> device);

  // The device behind an open handle, or null.
  std::shared_ptr<usbhost::UsbConnection> Find(HANDLE handle) const;

  // Forgets the handle; false when it was not open.
  bool Remove(HANDLE handle);

 private:
  mutable std::mutex mutex_;
  std::uintptr_t next_value_ = 4;
  std::map<std::uintptr_t, std::shared_ptr<usbhost::UsbConnection>> open_;
};

}  // namespace winapi_standin

#include "winapi_standin/handle_table.h"

namespace winapi_standin {

HandleTable& HandleTable::Instance() {
  static HandleTable table;
  return table;
}

HANDLE HandleTable::Add(std::shared_ptr<usbhost::UsbConnection> device) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uintptr_t value = next_value_;
  next_value_ += 4;  // multiples of four, as the platform's own handles are
  open_.emplace(value, std::move(device));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<usbhost::UsbConnection> HandleTable::Find(
    HANDLE handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = open_.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == open_.end() ? nullptr : it->second;
}

bool HandleTable::Remove(HANDLE handle) {
  std::shared_ptr<usbhost::UsbConnection> device;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = open_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == open_.end()) return false;
    device = std::move(it->second);
    open_.erase(it);
  }
  // The device is released here, outside the lock, once no request that is
  // still running holds it.
  return true;
}

}  // namespace winapi_standin

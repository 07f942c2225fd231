// SPDX-License-Identifier: MIT
// Tables of the process's open platform objects, by handle. Handle values
// are never reused, so a stale handle fails instead of reaching another
// object; each table starts its values elsewhere, so a handle of one kind is
// never taken for one of another.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "win32_api.h"

namespace winapi_standin {

template <typename Object>
class HandleTable {
 public:
  explicit HandleTable(std::uintptr_t first_value) : next_value_(first_value) {}

  HANDLE Add(std::shared_ptr<Object> object) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uintptr_t value = next_value_;
    next_value_ += 4;  // multiples of four, as the platform's own handles are
    open_.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
  }

  // The object behind an open handle, or null.
  std::shared_ptr<Object> Find(HANDLE handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = open_.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == open_.end() ? nullptr : it->second;
  }

  // Forgets the handle; false when it was not open. The object goes once no
  // call that is still running holds it.
  bool Remove(HANDLE handle) {
    std::shared_ptr<Object> object;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = open_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == open_.end()) return false;
    object = std::move(it->second);
    open_.erase(it);
    return true;
  }

 private:
  mutable std::mutex mutex_;
  std::uintptr_t next_value_;
  std::map<std::uintptr_t, std::shared_ptr<Object>> open_;
};

}  // namespace winapi_standin

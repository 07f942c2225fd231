// SPDX-License-Identifier: MIT
#include "exported_device.h"

#include <sys/socket.h>

namespace usbip_converter {

// Keeps one converter's import slot, fault settings and control log behind a single mutex, so that
// a connection's thread and the harness can use them at once. The slot is socket_: Claim fills it
// if it is negative, and Release empties it and wakes Disconnect, which has shut the socket down
// and waits for that. Arrive counts requests by kind and compares the count with the faults set.
bool ExportedDevice::Claim(int socket) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (socket_ >= 0) return false;
  socket_ = socket;
  return true;
}

void ExportedDevice::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    socket_ = -1;
  }
  released_.notify_all();
}

bool ExportedDevice::Imported() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return socket_ >= 0;
}

void ExportedDevice::Disconnect() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Shutting the socket down wakes the connection's thread wherever it
  // blocks; the thread closes the socket only after Release, so the number
  // cannot have been reused.
  if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
  // The wait gives up the mutex, without which Release could not clear socket_; with nothing
  // imported it returns at once.
  released_.wait(lock, [this] { return socket_ < 0; });
}

void ExportedDevice::SilentFrom(virtual_converter::RequestKind kind, int nth) {
  std::lock_guard<std::mutex> lock(mutex_);
  silent_from_[kind] = nth;
}

void ExportedDevice::UnplugAt(virtual_converter::RequestKind kind, int nth) {
  std::lock_guard<std::mutex> lock(mutex_);
  unplug_at_[kind] = nth;
}

Fault ExportedDevice::Arrive(virtual_converter::RequestKind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The count runs on over imports, so an unplug set at 2 is not met again after a replug.
  const int nth = ++arrived_[kind];
  const auto unplug = unplug_at_.find(kind);
  if (unplug != unplug_at_.end() && unplug->second == nth) {
    return Fault::Unplug;
  }
  const auto silent = silent_from_.find(kind);
  if (silent != silent_from_.end() && nth >= silent->second) {
    return Fault::Silence;
  }
  return Fault::None;
}

void ExportedDevice::Record(const ControlRecord& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.push_back(record);
}

std::vector<ControlRecord> ExportedDevice::ControlLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

}  // namespace usbip_converter

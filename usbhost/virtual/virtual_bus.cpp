// SPDX-License-Identifier: MIT
#include "virtual_bus.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host_connection.h"

namespace virtual_converter {

namespace {

// Simulates a USB bus in memory: devices with emulated chips are plugged, listed, opened and sent
// control transfers, and can be told to vanish, be busy or stay silent. The shared State holds the
// device list, and its one mutex guards that list and each device's flags and counters. Open makes
// a Connection that keeps both State and Device alive; its Send does the bus's bookkeeping and
// passes the transfer to the chip, which has a lock of its own. Adding or removing a device leaves
// a note that WaitForPlugChange takes.
struct Device {
  std::string path;
  std::shared_ptr<EmulatedFtChip> chip;
  bool plugged = true;
  bool held_elsewhere = false;
  bool open = false;
  int requests_left = -1;  // -1: stays plugged
  int transfers = 0;       // control transfers that reached the device
  int never_answer = 0;    // the transfer that gets no answer; 0: none
  int lists_left = -1;     // -1: stays plugged
  int opens = 0;
  int closes = 0;
};

}  // namespace

// Shared with every open connection, so a connection that outlives its bus
// finds the device gone instead of freed memory.
struct VirtualBus::State {
  mutable std::mutex mutex;
  std::vector<std::shared_ptr<Device>> devices;  // bus order
  std::chrono::microseconds latency{0};
  bool lists_fail = false;
  // A device came or went since the last wait took the note.
  bool plug_changed = false;
  std::condition_variable plugging;

  // Needs the mutex held. An unplugged device is not found, and of two with the same path the one
  // plugged first is.
  std::shared_ptr<Device> Find(const std::string& path) const {
    const auto it = std::find_if(
        devices.begin(), devices.end(),
        [&](const std::shared_ptr<Device>& d) { return d->path == path; });
    return it == devices.end() ? nullptr : *it;
  }

  // The device goes after `count` more of what `counter` counts; at zero it
  // goes now.
  void StartCountdown(const std::shared_ptr<Device>& device,
                      int Device::*counter, int count) {
    (*device).*counter = std::max(count, 0);
    // Zero has to act here, since the places that count down only lower values above zero. A
    // negative count was raised to zero, so it cannot pass for the -1 that means no countdown.
    if ((*device).*counter == 0) Remove(device);
  }

  void Add(const std::shared_ptr<Device>& device) {
    devices.push_back(device);
    NotePlugChange();
  }

  // The argument must not refer to an element of `devices` itself, because erasing moves the
  // elements. Removing a device already gone leaves the list alone but still notes a change.
  void Remove(const std::shared_ptr<Device>& device) {
    // Open connections hold the device itself and learn from this flag that it has gone.
    device->plugged = false;
    devices.erase(std::remove(devices.begin(), devices.end(), device),
                  devices.end());
    NotePlugChange();
  }

  // With the mutex held, as every change of `devices` is.
  void NotePlugChange() {
    plug_changed = true;
    plugging.notify_all();
  }
};

namespace {

class Connection : public usbhost::HostConnection {
 public:
  // Runs while Open holds the mutex, so it must not lock it.
  Connection(std::shared_ptr<VirtualBus::State> state,
             std::shared_ptr<Device> device)
      : HostConnection("virtual"),
        state_(std::move(state)),
        device_(std::move(device)) {}

  // Also runs after the device or the bus has gone; the shared pointers keep what it touches
  // alive.
  ~Connection() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    device_->open = false;
    ++device_->closes;
  }

 private:
  // Works in three steps: count the transfer under the lock, wait and ask the chip without it,
  // then lock again to remove a device whose countdown has ended.
  usbhost::TransferResult Send(const usbhost::SetupPacket& setup,
                               std::uint8_t* data, std::string*) override {
    std::chrono::microseconds latency;
    bool answered;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      if (!device_->plugged) return {usbhost::Status::Disconnected, 0};
      // Lowered before the answer, while the removal waits until after it, so the last transfer is
      // still answered. After UnplugAfter with 2, two transfers go through and the third gets
      // Disconnected.
      if (device_->requests_left > 0) --device_->requests_left;
      // The count is at least 1 once raised, so a never_answer of 0 matches no transfer.
      answered = ++device_->transfers != device_->never_answer;
      latency = state_->latency;
    }
    // Sleeping without the lock lets other connections, lists and Unplug go on meanwhile.
    if (latency.count() > 0) std::this_thread::sleep_for(latency);
    // A transfer left unanswered never reaches the chip, so the chip neither records nor counts
    // it, though it does use up the unplug countdown.
    const usbhost::TransferResult result =
        answered ? device_->chip->Control(setup, data)
                 : usbhost::TransferResult{usbhost::Status::Timeout, 0};
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (device_->requests_left == 0) state_->Remove(device_);
    return result;
  }

  std::shared_ptr<VirtualBus::State> state_;
  std::shared_ptr<Device> device_;
};

}  // namespace

VirtualBus::VirtualBus() : state_(std::make_shared<State>()) {}

// Connections that outlive the bus get Disconnected from their next transfer.
VirtualBus::~VirtualBus() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (const auto& device : state_->devices) device->plugged = false;
}

// Each call makes a new chip, so plugging a path again starts with blank memory and fresh counts.
// The caller's pointer stays usable after the device is unplugged.
std::shared_ptr<EmulatedFtChip> VirtualBus::Plug(const std::string& path,
                                                 ChipProfile profile) {
  auto device = std::make_shared<Device>();
  device->path = path;
  device->chip = std::make_shared<EmulatedFtChip>(profile);
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->Add(device);
  return device->chip;
}

void VirtualBus::Unplug(const std::string& path) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (auto device = state_->Find(path)) state_->Remove(device);
}

// Affects later opens only; a connection already open keeps working.
void VirtualBus::HoldOpen(const std::string& path, bool held) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (auto device = state_->Find(path)) device->held_elsewhere = held;
}

void VirtualBus::UnplugAfter(const std::string& path, int requests) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (auto device = state_->Find(path)) {
    state_->StartCountdown(device, &Device::requests_left, requests);
  }
}

// Counts from when the device was plugged, so a number already passed has no effect.
void VirtualBus::NeverAnswer(const std::string& path, int nth) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (auto device = state_->Find(path)) device->never_answer = nth;
}

void VirtualBus::VanishAfterLists(const std::string& path, int lists) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (auto device = state_->Find(path)) {
    state_->StartCountdown(device, &Device::lists_left, lists);
  }
}

void VirtualBus::FailDeviceLists(bool fail) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->lists_fail = fail;
}

void VirtualBus::SetLatency(std::chrono::microseconds latency) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->latency = latency;
}

// The count goes with the device: it reads 0 once unplugged and starts again when the path is
// plugged anew.
int VirtualBus::OpenCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  const auto device = state_->Find(path);
  return device ? device->opens : 0;
}

int VirtualBus::CloseCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  const auto device = state_->Find(path);
  return device ? device->closes : 0;
}

usbhost::DeviceList VirtualBus::PresentDevices() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  usbhost::DeviceList list;
  // A failed list returns before the countdowns, so it uses up none of them.
  if (state_->lists_fail) {
    list.status = usbhost::Status::IoError;
    return list;
  }
  // Walks a copy, because Remove changes the real list inside the loop.
  for (const auto& device :
       std::vector<std::shared_ptr<Device>>(state_->devices)) {
    list.paths.push_back(device->path);
    // The chip's lock is taken inside the bus's here; the chip never calls the bus, so the two
    // cannot deadlock.
    list.releases.push_back(device->chip->DeviceRelease());
    list.ids.push_back(device->chip->UsbIds());
    // The device is already in this list when it goes: with lists_left at 1 it is listed once
    // more, then missing.
    if (device->lists_left > 0 && --device->lists_left == 0) {
      state_->Remove(device);
    }
  }
  return list;
}

usbhost::OpenResult VirtualBus::Open(const std::string& path) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  const auto device = state_->Find(path);
  if (!device) return {usbhost::Status::NotFound, nullptr};
  if (device->open || device->held_elsewhere) {
    return {usbhost::Status::Busy, nullptr};
  }
  device->open = true;
  ++device->opens;
  return {usbhost::Status::Ok, std::make_unique<Connection>(state_, device)};
}

bool VirtualBus::WaitForPlugChange(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  // A change noted before the call returns at once, and several changes since the last wait count
  // as one. The predicate also keeps a spurious wakeup from passing for a change.
  const bool changed = state_->plugging.wait_for(
      lock, timeout, [&] { return state_->plug_changed; });
  // Cleared under the same lock, so with several waiters just one takes the note.
  state_->plug_changed = false;
  return changed;
}

}  // namespace virtual_converter

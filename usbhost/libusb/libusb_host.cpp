// SPDX-License-Identifier: MIT
#include "libusb_host.h"

#include <fcntl.h>
#include <libusb.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device_path.h"
#include "host_connection.h"
#include "host_status.h"

namespace libusb_host {
namespace {

using usbhost::Status;

// A hung device must not hang the window: one second is plenty for these
// requests, which a chip answers in well under a millisecond, and there is
// nothing better to do than report it if it does not.
constexpr unsigned kControlTimeoutMs = 1000;

struct PresentDevice {
  std::uint8_t bus;
  std::vector<std::uint8_t> ports;
  std::uint8_t address;
  std::string path;
  std::uint16_t release;
  usbhost::DeviceIds ids;
};

// Nothing for a device without its IDs or its place: no path could name it,
// so it is not listed. Neither is missing in practice (libusb has always had
// the descriptor since 1.0.16, and the kernel nests hubs no deeper than
// kMaxPortChain holds); this only keeps such a failure from making a path.
std::optional<PresentDevice> Describe(libusb_device* device) {
  PresentDevice present;
  present.bus = libusb_get_bus_number(device);
  present.address = libusb_get_device_address(device);
  std::uint8_t ports[kMaxPortChain];
  const int depth = libusb_get_port_numbers(device, ports, kMaxPortChain);
  libusb_device_descriptor descriptor;
  if (depth < 0 || libusb_get_device_descriptor(device, &descriptor) != 0) {
    return std::nullopt;
  }
  present.ports.assign(ports, ports + depth);
  present.path = DevicePath(descriptor.idVendor, descriptor.idProduct,
                            present.bus, present.ports);
  present.release = descriptor.bcdDevice;
  present.ids = {descriptor.idVendor, descriptor.idProduct};
  return present;
}

// The present devices in bus order; nothing when libusb cannot list them.
std::optional<std::vector<PresentDevice>> ListPresent(libusb_context* context) {
  if (!context) return std::nullopt;
  libusb_device** devices = nullptr;
  const ssize_t count = libusb_get_device_list(context, &devices);
  if (count < 0) return std::nullopt;
  std::vector<PresentDevice> present;
  present.reserve(static_cast<std::size_t>(count));
  for (ssize_t i = 0; i < count; ++i) {
    if (auto described = Describe(devices[i])) {
      present.push_back(std::move(*described));
    }
  }
  libusb_free_device_list(devices, /*unref_devices=*/1);
  std::sort(present.begin(), present.end(),
            [](const PresentDevice& a, const PresentDevice& b) {
              return a.bus != b.bus ? a.bus < b.bus : a.ports < b.ports;
            });
  return present;
}

// An opened device: the locked usbfs node and libusb's handle over it.
class Connection : public usbhost::HostConnection {
 public:
  Connection(int fd, libusb_device_handle* handle)
      : HostConnection("libusb"), fd_(fd), handle_(handle) {}

  // libusb_close leaves a wrapped descriptor open; it is ours to unlock and
  // close, and only after libusb has stopped using it.
  ~Connection() override {
    libusb_close(handle_);
    flock(fd_, LOCK_UN);
    close(fd_);
  }

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

 private:
  usbhost::TransferResult Send(const usbhost::SetupPacket& setup,
                               std::uint8_t* data,
                               std::string* outcome) override {
    errno = 0;
    const int result = libusb_control_transfer(
        handle_, setup.bmRequestType, setup.bRequest, setup.wValue,
        setup.wIndex, data, setup.wLength, kControlTimeoutMs);
    const int error_number = errno;
    const usbhost::TransferResult transferred =
        result < 0 ? usbhost::TransferResult{FromLibusbError(result), 0}
                   : usbhost::TransferResult{
                         Status::Ok, static_cast<std::uint16_t>(result)};
    if (outcome && result < 0) {
      *outcome = LibusbErrorText(result, error_number);
    }
    return transferred;
  }

  int fd_;
  libusb_device_handle* handle_;
};

// Opens and locks the node, then lets libusb use it; on failure nothing is
// left open.
usbhost::OpenResult OpenNode(libusb_context* context, const std::string& node) {
  // Plain open(): under umockdev its preload library redirects /dev paths.
  const int fd = open(node.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return {FromOpenErrno(errno), nullptr};
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const Status status = FromLockErrno(errno);
    close(fd);
    return {status, nullptr};
  }
  libusb_device_handle* handle = nullptr;
  const int wrapped = libusb_wrap_sys_device(context, fd, &handle);
  if (wrapped != LIBUSB_SUCCESS || !handle) {
    flock(fd, LOCK_UN);
    close(fd);
    return {
        wrapped != LIBUSB_SUCCESS ? FromLibusbError(wrapped) : Status::IoError,
        nullptr};
  }
  return {Status::Ok, std::make_unique<Connection>(fd, handle)};
}

// Called from libusb's event handling, in whichever thread handles events
// (a waiter, or a transfer's own wait); the next wait takes the note.
int LIBUSB_CALL NotePlugChange(libusb_context*, libusb_device*,
                               libusb_hotplug_event, void* changed) {
  static_cast<std::atomic<bool>*>(changed)->store(true);
  return 0;  // stays registered
}

// Whether libusb now reports every device that comes or goes, by setting
// `changed`. libusb_exit drops the callback with the context.
bool ListenForPlugging(libusb_context* context, std::atomic<bool>* changed) {
  return libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) &&
         libusb_hotplug_register_callback(
             context,
             LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                 LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
             LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY,
             LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, NotePlugChange,
             changed, nullptr) == LIBUSB_SUCCESS;
}

// Handles libusb's events (hot-plug ones among them) for at most `left`;
// false when libusb cannot.
bool HandleEventsFor(libusb_context* context, std::chrono::microseconds left) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  timeval time_left{static_cast<time_t>(seconds.count()),
                    static_cast<suseconds_t>((left - seconds).count())};
  return libusb_handle_events_timeout_completed(context, &time_left, nullptr) ==
         LIBUSB_SUCCESS;
}

}  // namespace

LibusbHost::~LibusbHost() {
  if (context_) libusb_exit(context_);
}

libusb_context* LibusbHost::Context() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!context_) {
    if (libusb_init(&context_) != LIBUSB_SUCCESS) {
      context_ = nullptr;
    } else {
      hears_plugging_ = ListenForPlugging(context_, &plug_changed_);
    }
  }
  return context_;
}

usbhost::DeviceList LibusbHost::PresentDevices() {
  usbhost::DeviceList list;
  const auto present = ListPresent(Context());
  if (!present) {
    list.status = Status::IoError;
    return list;
  }
  for (const PresentDevice& device : *present) {
    list.paths.push_back(device.path);
    list.releases.push_back(device.release);
    list.ids.push_back(device.ids);
  }
  return list;
}

usbhost::OpenResult LibusbHost::Open(const std::string& path) {
  libusb_context* context = Context();
  const auto present = ListPresent(context);
  if (!present) return {Status::IoError, nullptr};
  const auto found = std::find_if(
      present->begin(), present->end(),
      [&](const PresentDevice& device) { return device.path == path; });
  if (found == present->end()) return {Status::NotFound, nullptr};
  return OpenNode(context, DeviceNodePath(found->bus, found->address));
}

bool LibusbHost::WaitForPlugChange(std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  libusb_context* context = Context();
  // Written only while the context starts, which Context() has seen done.
  if (!context || !hears_plugging_) {
    std::this_thread::sleep_until(deadline);
    return false;
  }
  // A zero timeout still takes in what has already happened.
  auto left = std::chrono::duration_cast<std::chrono::microseconds>(timeout);
  while (!plug_changed_.exchange(false)) {
    if (left.count() < 0) return false;
    if (!HandleEventsFor(context, left)) {
      // Not spinning on a failure: the rest of the time is waited out.
      std::this_thread::sleep_until(deadline);
      return plug_changed_.exchange(false);
    }
    left = std::chrono::duration_cast<std::chrono::microseconds>(deadline -
                                                                 Clock::now());
  }
  return true;
}

}  // namespace libusb_host

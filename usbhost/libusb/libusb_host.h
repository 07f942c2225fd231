// SPDX-License-Identifier: MIT
// The real USB host on Linux: the present devices as libusb lists them, and
// control transfers on endpoint 0 through the kernel's usbfs.
//
// Opening is exclusive among cooperating programs: the device node is locked
// with flock(), which this program and its companion both take, so a second
// opener is refused with Busy. No interface is claimed and no kernel driver
// is detached: vendor requests on endpoint 0 need neither, so the serial
// port keeps working for whatever else uses it.
//
// It learns of plugging from libusb's hot-plug events (the udev monitor on
// Linux) once it has started: WaitForPlugChange handles libusb's events
// until one comes.
//
// Nothing here prints (libusb itself stays silent unless LIBUSB_DEBUG asks
// for its log) and nothing throws across the interface.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "plug_events.h"
#include "usb_host.h"

struct libusb_context;

namespace libusb_host {

class LibusbHost : public usbhost::WatchableHost {
 public:
  LibusbHost() = default;
  ~LibusbHost() override;
  LibusbHost(const LibusbHost&) = delete;
  LibusbHost& operator=(const LibusbHost&) = delete;

  // Every present device in bus order (bus number, then port chain). Status
  // IoError when libusb cannot start or cannot list.
  usbhost::DeviceList PresentDevices() override;

  // Finds the device listed under `path` now and opens its usbfs node:
  // AccessDenied when the user may not, NotFound when it has gone, Busy when
  // another opener holds it.
  usbhost::OpenResult Open(const std::string& path) override;

  // Where libusb has no hot-plug events (or cannot start), waits out the
  // timeout and returns false.
  bool WaitForPlugChange(std::chrono::milliseconds timeout) override;

 private:
  // The one libusb context of this host, started on first use so that a
  // program that never asks for devices never starts libusb; null when it
  // cannot start (tried again on the next call). Starting it registers the
  // hot-plug callback, so that changes from then on are not lost.
  libusb_context* Context();

  std::mutex mutex_;
  libusb_context* context_ = nullptr;
  // Set with the context: whether libusb will report plugging.
  bool hears_plugging_ = false;
  // Set by the hot-plug callback, taken by the next wait.
  std::atomic<bool> plug_changed_{false};
};

}  // namespace libusb_host

// SPDX-License-Identifier: MIT
// A USB host with no hardware behind it: converters plugged in under any
// path, each an EmulatedFtChip, and listed in the order they were plugged
// in. Tests and demos install it in place of a real host and then see a bus
// as the program would. It lists the paths it is given as they are: callers
// give them in the form usb_host.h describes, or another form on purpose.
// Each device's release and IDs are its chip's DeviceRelease() and UsbIds()
// at the time of the list.
// With the request log on (request_log.h) each transfer is a "virtual:" line.
//
// Every member but the destructor may be called from any thread: a test can
// plug and unplug while the program under test lists, talks or waits for a
// change.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "emulated_ft_chip.h"
#include "plug_events.h"
#include "usb_host.h"

namespace virtual_converter {

class VirtualBus : public usbhost::WatchableHost {
 public:
  VirtualBus();
  ~VirtualBus() override;
  VirtualBus(const VirtualBus&) = delete;
  VirtualBus& operator=(const VirtualBus&) = delete;

  // Plugs a converter in after the devices present; returns its chip.
  std::shared_ptr<EmulatedFtChip> Plug(
      const std::string& path, ChipProfile profile = ChipProfile::FT232BM);

  // Removes the device; a connection still open to it fails from then on.
  void Unplug(const std::string& path);

  // Another program holds the device open, or lets it go again.
  void HoldOpen(const std::string& path, bool held = true);

  // The device answers `requests` more control transfers, then is unplugged.
  void UnplugAfter(const std::string& path, int requests);

  // The device's `nth` control transfer (1 for the first, counted over its
  // life on the bus) gets no answer: the chip never sees it and the
  // connection gives up on it with Timeout, at once (no clock is waited on;
  // a real host waits its timeout first).
  void NeverAnswer(const std::string& path, int nth);

  // The device shows in `lists` more device lists, then is unplugged: with
  // one, it is counted and gone before it can be selected.
  void VanishAfterLists(const std::string& path, int lists);

  // No device list can be made at all.
  void FailDeviceLists(bool fail = true);

  // Every control transfer takes this long, as on a real bus.
  void SetLatency(std::chrono::microseconds latency);

  // How often the device was opened and released through this bus.
  int OpenCount(const std::string& path) const;
  int CloseCount(const std::string& path) const;

  usbhost::DeviceList PresentDevices() override;
  usbhost::OpenResult Open(const std::string& path) override;

  // Woken by every device that is plugged in or goes, whichever way it goes
  // (Unplug, UnplugAfter, VanishAfterLists), and by nothing else; the first
  // wait also by those plugged in since the bus was made.
  bool WaitForPlugChange(std::chrono::milliseconds timeout) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace virtual_converter

// A USB host with no hardware behind it: converters plugged in under any
// path, each an EmulatedFtChip. Tests and demos install it in place of a real
// host and then see a bus as the program would.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "usbhost/usb_host.h"
#include "virtual_converter/emulated_ft_chip.h"

namespace virtual_converter {

class VirtualBus : public usbhost::UsbHost {
 public:
  VirtualBus();
  ~VirtualBus() override;
  VirtualBus(const VirtualBus&) = delete;
  VirtualBus& operator=(const VirtualBus&) = delete;

  // Plugs a converter in after the devices present; returns its chip.
  std::shared_ptr<EmulatedFtChip> Plug(const std::string& path);

  // Removes the device; a connection still open to it fails from then on.
  void Unplug(const std::string& path);

  // Another program holds the device open, or lets it go again.
  void HoldOpen(const std::string& path, bool held = true);

  // The device answers `requests` more control transfers, then is unplugged.
  void UnplugAfter(const std::string& path, int requests);

  // Every control transfer takes this long, as on a real bus.
  void SetLatency(std::chrono::microseconds latency);

  // How often the device was opened and released through this bus.
  int OpenCount(const std::string& path) const;
  int CloseCount(const std::string& path) const;

  std::vector<std::string> PresentDevices() override;
  usbhost::OpenResult Open(const std::string& path) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace virtual_converter

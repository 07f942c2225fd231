// SPDX-License-Identifier: MIT
// The host conformance suite over the virtual bus, in process.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "usbhost/host_conformance.h"
#include "virtual_bus.h"

namespace {

using host_conformance::HostBed;
using host_conformance::HostConformanceTest;
using host_conformance::PluggedConverter;

// Names each converter as a real host would, with a place of its own.
class VirtualBusBed : public HostBed {
 public:
  usbhost::UsbHost& Host() override { return bus_; }
  usbhost::PlugEvents& Events() override { return bus_; }

  PluggedConverter PlugConverter(std::uint16_t vendor, std::uint16_t product,
                                 std::uint16_t release) override {
    const std::string path = host_conformance::PathOf(
        vendor, product, "1-" + std::to_string(chips_.size() + 1));
    chips_.push_back(bus_.Plug(path));
    chips_.back()->SetDeviceRelease(release);
    chips_.back()->SetUsbIds({vendor, product});
    return {path, chips_.back().get()};
  }

  void Unplug(const std::string& path) override { bus_.Unplug(path); }

  void NeverAnswer(const std::string& path, int nth) override {
    bus_.NeverAnswer(path, nth);
  }

 private:
  virtual_converter::VirtualBus bus_;
  // Kept past an unplug, which drops the bus's own.
  std::vector<std::shared_ptr<virtual_converter::EmulatedFtChip>> chips_;
};

std::unique_ptr<HostBed> MakeVirtualBusBed() {
  return std::make_unique<VirtualBusBed>();
}

INSTANTIATE_TEST_SUITE_P(VirtualBus, HostConformanceTest,
                         ::testing::Values(host_conformance::HostKind{
                             "VirtualBus", &MakeVirtualBusBed}),
                         host_conformance::HostKindName);

}  // namespace

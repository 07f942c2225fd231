// SPDX-License-Identifier: MIT
// The host conformance suite over LibusbHost, on converters that umockdev
// and our usbfs node handler emulate. The bed's uevents reach libusb's udev
// monitor through umockdev's preload library, so its hot-plug events, and
// with them the waits for plugging, are tested here as well.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "emulated_converters.h"
#include "libusb_host.h"
#include "usbhost/host_conformance.h"

namespace {

using host_conformance::HostBed;
using host_conformance::HostConformanceTest;
using host_conformance::PluggedConverter;

// Converters on the ports of bus 1's root hub, one port each in the order
// they come.
class LibusbHostBed : public HostBed, private EmulatedConverters {
 public:
  LibusbHostBed() { Plug({emulated_usb::RootHub(1)}); }

  usbhost::UsbHost& Host() override { return host_; }
  usbhost::PlugEvents& Events() override { return host_; }

  PluggedConverter PlugConverter(std::uint16_t vendor, std::uint16_t product,
                                 std::uint16_t release) override {
    const auto port = static_cast<std::uint8_t>(++ports_used_);
    const emulated_usb::UsbDevice converter =
        emulated_usb::Converter(1, {port}, static_cast<std::uint8_t>(port + 1),
                                vendor, product, release);
    Plug({converter});
    const std::string path = host_conformance::PathOf(
        vendor, product, emulated_usb::SysfsName(converter));
    plugged_.emplace(path, converter);
    return {path, &Chip(converter)};
  }

  void Unplug(const std::string& path) override {
    const emulated_usb::UsbDevice& converter = plugged_.at(path);
    Node(converter).Unplug();
    bed_.Unplug(converter);
  }

  void NeverAnswer(const std::string& path, int nth) override {
    Node(plugged_.at(path)).NeverComplete(nth);
  }

 private:
  int ports_used_ = 0;
  std::map<std::string, emulated_usb::UsbDevice> plugged_;
  // Destroyed before the converters it opens.
  libusb_host::LibusbHost host_;
};

std::unique_ptr<HostBed> MakeLibusbHostBed() {
  return std::make_unique<LibusbHostBed>();
}

INSTANTIATE_TEST_SUITE_P(LibusbHost, HostConformanceTest,
                         ::testing::Values(host_conformance::HostKind{
                             "LibusbHost", &MakeLibusbHostBed}),
                         host_conformance::HostKindName);

}  // namespace

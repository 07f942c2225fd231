// SPDX-License-Identifier: MIT
// A mocked sysfs and /dev with USB devices in them, over umockdev: libusb,
// running under umockdev's preload library, lists them and opens their nodes
// as it would real ones. The devices are written as the text description
// umockdev records, the form umockdev is best tested with.
#pragma once

#include <umockdev.h>

#include <cstdint>
#include <string>
#include <vector>

namespace emulated_usb {

using Bytes = std::vector<std::uint8_t>;

enum class DeviceKind { RootHub, Hub, SerialConverter, Mouse };

// One device as the kernel shows it.
struct UsbDevice {
  DeviceKind kind;
  std::uint8_t bus;
  std::vector<std::uint8_t>
      ports;  // hub ports from the root; none for a root hub
  std::uint8_t address;
  std::uint16_t vendor;
  std::uint16_t product;
  std::uint16_t release = 0x0600;  // bcdDevice
};

UsbDevice RootHub(std::uint8_t bus);
UsbDevice Hub(std::uint8_t bus, std::vector<std::uint8_t> ports,
              std::uint8_t address);
// Described by default with the release of the emulated chip's default kind
// (FT232BM).
UsbDevice Converter(std::uint8_t bus, std::vector<std::uint8_t> ports,
                    std::uint8_t address, std::uint16_t vendor = 0x0403,
                    std::uint16_t product = 0x6001,
                    std::uint16_t release = 0x0400);
UsbDevice Mouse(std::uint8_t bus, std::vector<std::uint8_t> ports,
                std::uint8_t address);

// The device descriptor followed by the one configuration with its
// interfaces and endpoints, as usbfs and sysfs's `descriptors` hand them out.
Bytes Descriptors(const UsbDevice& device);

// The kernel's name of the device: "usb1" for a root hub, "1-1.4" below it.
std::string SysfsName(const UsbDevice& device);
// Its sysfs path, from /devices on.
std::string SysfsPath(const UsbDevice& device);
// Its usbfs node, /dev/bus/usb/BBB/DDD.
std::string NodePath(const UsbDevice& device);

// The paragraph of umockdev's text description for the device.
std::string TextDescription(const UsbDevice& device);

// Whether the process runs under umockdev's preload library, as a test bed
// needs.
bool UnderUmockdevPreload();

// A test bed of its own; the process sees the mocked /sys and /dev while it
// lives. The process must run under umockdev's preload library
// (umockdev-wrapper).
class TestBed {
 public:
  TestBed();
  ~TestBed();
  TestBed(const TestBed&) = delete;
  TestBed& operator=(const TestBed&) = delete;

  // Adds the devices, in this order, from one text description, and
  // announces each.
  void Add(const std::vector<UsbDevice>& devices);

  // The device goes as when it is unplugged: the kernel's remove event, then
  // its sysfs directory and its node are gone.
  void Unplug(const UsbDevice& device);

  // The directory that stands in for / (holding sys/ and dev/).
  std::string RootDir() const;

  UMockdevTestbed* get() const { return bed_; }

 private:
  UMockdevTestbed* bed_;
};

}  // namespace emulated_usb

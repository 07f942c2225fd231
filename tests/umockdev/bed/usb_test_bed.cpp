// SPDX-License-Identifier: MIT
#include "usb_test_bed.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace emulated_usb {
namespace {

void Append(Bytes& bytes, std::initializer_list<std::uint8_t> more) {
  for (const std::uint8_t byte : more) bytes.push_back(byte);
}

// USB descriptors hold 16-bit fields low byte first: 0x0403 goes out as 03 04.
std::uint8_t Low(std::uint16_t value) { return value & 0xFF; }
std::uint8_t High(std::uint16_t value) { return value >> 8; }

// What differs between the kinds below the device descriptor. Descriptors() writes the class
// descriptor between the interface descriptor and the endpoints, the order in which a HID device
// reports them.
struct Interface {
  std::uint8_t interface_class, subclass, protocol;
  Bytes class_descriptor;  // e.g. the HID descriptor
  Bytes endpoints;         // endpoint descriptors, 7 bytes each
};

// Bit 7 of the address means towards the host, so 0x81 is IN endpoint 1 and 0x02 is OUT endpoint
// 2. Attributes 0x02 mean bulk, 0x03 interrupt.
Bytes Endpoint(std::uint8_t address, std::uint8_t attributes,
               std::uint16_t max_packet, std::uint8_t interval) {
  return {7,       0x05, address, attributes, Low(max_packet), High(max_packet),
          interval};
}

Interface InterfaceOf(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::RootHub:
    case DeviceKind::Hub:
      return {0x09, 0x00, 0x00, {}, Endpoint(0x81, 0x03, 4, 12)};
    case DeviceKind::SerialConverter: {
      // Two bulk endpoints of 7 bytes each; Descriptors() gets the endpoint count, 2, by dividing
      // these 14 bytes by 7.
      Bytes endpoints = Endpoint(0x81, 0x02, 64, 0);
      const Bytes out = Endpoint(0x02, 0x02, 64, 0);
      endpoints.insert(endpoints.end(), out.begin(), out.end());
      return {0xFF, 0xFF, 0xFF, {}, endpoints};
    }
    case DeviceKind::Mouse:
      // Boot-protocol mouse with its HID descriptor (report: 52 bytes).
      return {0x03,
              0x01,
              0x02,
              {9, 0x21, 0x11, 0x01, 0x00, 0x01, 0x22, 52, 0x00},
              Endpoint(0x81, 0x03, 4, 10)};
  }
  // Reached only with a value outside the enum, since the switch returns for each of the four
  // kinds.
  throw std::logic_error("unknown device kind");
}

// Hubs state their class on the device itself; 0x00 means that the class stands in the interface
// descriptor.
std::uint8_t DeviceClassOf(DeviceKind kind) {
  return kind == DeviceKind::RootHub || kind == DeviceKind::Hub ? 0x09 : 0x00;
}

// Pads to three digits as usbfs names its nodes: bus 1 becomes "001".
std::string Decimal3(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%03u", value);
  return text;
}

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

// Two upper-case digits a byte with nothing between them; the buffer's third character is for the
// terminator.
std::string HexString(const Bytes& bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", byte);
    text += pair;
  }
  return text;
}

// A text attribute: sysfs ends each with a newline, which libusb checks for;
// the description escapes it.
std::string TextAttribute(const std::string& name, const std::string& value) {
  // Writes a backslash and an "n" as part of the value, then a real newline that ends the
  // description's line.
  return "A: " + name + "=" + value + "\\n\n";
}

}  // namespace

UsbDevice RootHub(std::uint8_t bus) {
  return {DeviceKind::RootHub, bus, {}, 1, 0x1d6b, 0x0002};
}

UsbDevice Hub(std::uint8_t bus, std::vector<std::uint8_t> ports,
              std::uint8_t address) {
  return {DeviceKind::Hub, bus, std::move(ports), address, 0x05e3, 0x0608};
}

UsbDevice Converter(std::uint8_t bus, std::vector<std::uint8_t> ports,
                    std::uint8_t address, std::uint16_t vendor,
                    std::uint16_t product, std::uint16_t release) {
  return {DeviceKind::SerialConverter,
          bus,
          std::move(ports),
          address,
          vendor,
          product,
          release};
}

UsbDevice Mouse(std::uint8_t bus, std::vector<std::uint8_t> ports,
                std::uint8_t address) {
  return {DeviceKind::Mouse, bus, std::move(ports), address, 0x046d, 0xc52b};
}

Bytes Descriptors(const UsbDevice& device) {
  const bool root = device.kind == DeviceKind::RootHub;
  // The 18-byte device descriptor, for USB 2.00. The root hub differs in its protocol byte and in
  // a 64-byte packet size for endpoint 0, where the others have 8.
  Bytes bytes = {18,
                 0x01,
                 0x00,
                 0x02,
                 DeviceClassOf(device.kind),
                 0x00,
                 static_cast<std::uint8_t>(root ? 0x01 : 0x00),
                 static_cast<std::uint8_t>(root ? 64 : 8)};
  // After the IDs and release come the string indices for manufacturer, product and serial number,
  // then the count of configurations, 1.
  Append(bytes, {Low(device.vendor), High(device.vendor), Low(device.product),
                 High(device.product), Low(device.release),
                 High(device.release), 1, 2, 3, 1});

  const Interface interface = InterfaceOf(device.kind);
  const std::uint8_t endpoints =
      static_cast<std::uint8_t>(interface.endpoints.size() / 7);
  // The configuration's total length covers its own 9 bytes, the interface's 9 and all that
  // follows: 9 + 9 + 14 = 32 for a converter, 9 + 9 + 9 + 7 = 34 for a mouse. Readers rely on it
  // to know how much to fetch, so it must grow with anything appended below.
  const auto total = static_cast<std::uint16_t>(
      9 + 9 + interface.class_descriptor.size() + interface.endpoints.size());
  // One interface, configuration value 1 and no name string. The value has to agree with the
  // bConfigurationValue attribute in TextDescription and with the answer to GET_CONFIGURATION in
  // usbfs_device.cpp.
  Append(bytes, {9, 0x02, Low(total), High(total), 1, 1, 0,
                 static_cast<std::uint8_t>(root ? 0xE0 : 0xA0), 45});
  Append(bytes, {9, 0x04, 0, 0, endpoints, interface.interface_class,
                 interface.subclass, interface.protocol, 0});
  bytes.insert(bytes.end(), interface.class_descriptor.begin(),
               interface.class_descriptor.end());
  bytes.insert(bytes.end(), interface.endpoints.begin(),
               interface.endpoints.end());
  return bytes;
}

std::string SysfsName(const UsbDevice& device) {
  // Without ports the device is the root hub, which is named after its bus alone.
  if (device.ports.empty()) return "usb" + std::to_string(device.bus);
  std::string name = std::to_string(device.bus) + "-";
  for (std::size_t i = 0; i < device.ports.size(); ++i) {
    if (i > 0) name += ".";
    name += std::to_string(device.ports[i]);
  }
  return name;
}

std::string SysfsPath(const UsbDevice& device) {
  // Every hub on the way is a directory on the way, as in the kernel's tree.
  std::string path =
      "/devices/pci0000:00/0000:00:14.0/usb" + std::to_string(device.bus);
  UsbDevice upstream = device;
  // Each round names a longer prefix of the ports: {1, 4} on bus 1 adds "/1-1" and then "/1-1.4".
  // For a root hub the loop does not run and the path ends at "usb1".
  for (std::size_t depth = 1; depth <= device.ports.size(); ++depth) {
    upstream.ports.assign(device.ports.begin(), device.ports.begin() + depth);
    path += '/';
    path += SysfsName(upstream);
  }
  return path;
}

std::string NodePath(const UsbDevice& device) {
  return "/dev/bus/usb/" + Decimal3(device.bus) + "/" +
         Decimal3(device.address);
}

std::string TextDescription(const UsbDevice& device) {
  // The N: line takes the node relative to /dev, so the five characters of "/dev/" are cut off
  // there, while DEVNAME keeps the full path.
  const std::string node = NodePath(device);
  std::string text = "P: " + SysfsPath(device) + "\n";
  // With an N: line umockdev creates the node; without one it does not.
  text += "N: " + node.substr(5) + "\n";
  text += "E: SUBSYSTEM=usb\n";
  text += "E: DEVTYPE=usb_device\n";
  text += "E: DEVNAME=" + node + "\n";
  text += "E: BUSNUM=" + Decimal3(device.bus) + "\n";
  text += "E: DEVNUM=" + Decimal3(device.address) + "\n";
  // The kernel writes the release in hex without leading zeros.
  char release[8];
  // 0x0400 becomes "400", whereas the vendor and product keep four digits: "403" would be wrong
  // here for neither of them, but sysfs attributes need "0403".
  std::snprintf(release, sizeof release, "%x", device.release);
  text += "E: PRODUCT=" + Hex4(device.vendor) + "/" + Hex4(device.product) +
          "/" + release + "\n";
  // The attributes give bus and address as plain numbers, "1", where the event properties above
  // pad them to "001".
  text += TextAttribute("busnum", std::to_string(device.bus));
  text += TextAttribute("devnum", std::to_string(device.address));
  text += TextAttribute("idVendor", Hex4(device.vendor));
  text += TextAttribute("idProduct", Hex4(device.product));
  text += TextAttribute("bConfigurationValue", "1");
  text +=
      TextAttribute("speed", device.kind == DeviceKind::RootHub ? "480" : "12");
  // An H: line holds a binary attribute in hex. It comes from the same Descriptors() that
  // UsbfsDevice serves from the node, so both views of a device agree.
  text += "H: descriptors=" + HexString(Descriptors(device)) + "\n";
  return text;
}

bool UnderUmockdevPreload() {
  // umockdev_in_mock_environment() cannot tell before a test bed exists, so
  // the library is looked for where umockdev-wrapper puts it.
  const char* preload = std::getenv("LD_PRELOAD");
  // Without the variable getenv returns null, which strstr must not be given.
  return preload && std::strstr(preload, "libumockdev-preload");
}

TestBed::TestBed() {
  // Checked before the bed is created, so the throw leaves nothing to release; the destructor does
  // not run for a constructor that throws.
  if (!UnderUmockdevPreload()) {
    throw std::runtime_error(
        "not under umockdev's preload library: run under umockdev-wrapper");
  }
  bed_ = umockdev_testbed_new();
}

TestBed::~TestBed() { g_object_unref(bed_); }

void TestBed::Add(const std::vector<UsbDevice>& devices) {
  std::string description;
  for (const UsbDevice& device : devices) {
    // The blank line ends the device's paragraph, and the next device starts a new one.
    description += TextDescription(device) + "\n";
  }
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(bed_, description.c_str(), &error)) {
    // Copied out first, as g_clear_error frees the message.
    const std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("umockdev rejected the description: " + message);
  }
  // As the kernel announces a new device: whoever already watches the bus
  // (a running libusb) learns of it.
  for (const UsbDevice& device : devices) {
    // SysfsPath starts at /devices, but umockdev's calls take the path with /sys in front.
    const std::string syspath = "/sys" + SysfsPath(device);
    umockdev_testbed_uevent(bed_, syspath.c_str(), "add");
  }
}

void TestBed::Unplug(const UsbDevice& device) {
  const std::string syspath = "/sys" + SysfsPath(device);
  // The event goes out while the device's directory still exists; the removal comes after it.
  umockdev_testbed_uevent(bed_, syspath.c_str(), "remove");
  umockdev_testbed_remove_device(bed_, syspath.c_str());
}

std::string TestBed::RootDir() const {
  // The caller owns the returned string, hence the copy and g_free.
  gchar* root = umockdev_testbed_get_root_dir(bed_);
  std::string dir = root;
  g_free(root);
  return dir;
}

}  // namespace emulated_usb

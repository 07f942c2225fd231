// SPDX-License-Identifier: MIT
// How a real USB device is named: the device-interface path that the
// platform stand-in hands out, and the device node that opening it uses.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace libusb_host {

// The most hubs a device can sit behind, and so the longest port chain.
constexpr int kMaxPortChain = 7;

// Where the device sits: its bus and the chain of hub ports down to it, as
// the kernel writes it ("1-1.4"; a root hub, which has no chain, is "1-0").
// Unique while the device stays plugged in, and the same after a replug into
// the same port, unlike the device address.
std::string InstanceId(std::uint8_t bus, std::span<const std::uint8_t> ports);

// The path of the device's one interface of GUID_DEVINTERFACE_USB_DEVICE, in
// the platform's form with lower-case hex IDs:
// \\?\usb#vid_0403&pid_6001#1-1.4#{a5dcbf10-6530-11d2-901f-00c04fb951ed}
std::string DevicePath(std::uint16_t vendor, std::uint16_t product,
                       std::uint8_t bus, std::span<const std::uint8_t> ports);

// The device's usbfs node, /dev/bus/usb/BBB/DDD.
std::string DeviceNodePath(std::uint8_t bus, std::uint8_t address);

}  // namespace libusb_host

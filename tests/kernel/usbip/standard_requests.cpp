// SPDX-License-Identifier: MIT
#include "standard_requests.h"

namespace usbip_converter {
namespace {

using usbhost::SetupPacket;

// bmRequestType of the standard requests, by recipient and direction.
constexpr std::uint8_t kToDevice = 0x00;
constexpr std::uint8_t kToInterface = 0x01;
constexpr std::uint8_t kToEndpoint = 0x02;
constexpr std::uint8_t kFromDevice = 0x80;
constexpr std::uint8_t kFromInterface = 0x81;
constexpr std::uint8_t kFromEndpoint = 0x82;

enum StandardRequest : std::uint8_t {
  kGetStatus = 0x00,
  kClearFeature = 0x01,
  kSetFeature = 0x03,
  kSetAddress = 0x05,
  kGetDescriptor = 0x06,
  kGetConfiguration = 0x08,
  kSetConfiguration = 0x09,
  kGetInterface = 0x0A,
  kSetInterface = 0x0B,
};

constexpr std::uint8_t kDeviceDescriptor = 0x01;
constexpr std::uint8_t kConfigurationDescriptor = 0x02;
constexpr std::uint8_t kStringDescriptor = 0x03;

constexpr std::uint16_t kEndpointHalt = 0;
constexpr std::uint16_t kDeviceRemoteWakeup = 1;

bool IsOurEndpoint(std::uint16_t address) {
  return address == 0x00 || address == 0x80 || address == kBulkInEndpoint ||
         address == kBulkOutEndpoint;
}

}  // namespace

ControlAnswer StandardRequests::Answer(const SetupPacket& setup) {
  const std::uint8_t type = setup.bmRequestType;
  switch (setup.bRequest) {
    case kGetDescriptor:
      if (type != kFromDevice) break;
      return GetDescriptor(setup);
    case kGetStatus:
      return GetStatus(setup);
    case kClearFeature:
    case kSetFeature:
      return Feature(setup, setup.bRequest == kSetFeature);
    case kSetAddress:
      // vhci answers it itself; a client that sends it anyway is obeyed.
      if (type != kToDevice || setup.wValue > 127) break;
      return {kUrbOk, {}};
    case kGetConfiguration:
      if (type != kFromDevice) break;
      return Answered({configuration_}, setup.wLength);
    case kSetConfiguration:
      if (type != kToDevice || setup.wValue > 1) break;
      configuration_ = static_cast<std::uint8_t>(setup.wValue);
      return {kUrbOk, {}};
    case kGetInterface:
      if (type != kFromInterface || setup.wIndex != 0 || !configuration_) break;
      return Answered({0}, setup.wLength);
    case kSetInterface:
      // The one interface has only its alternate setting 0.
      if (type != kToInterface || setup.wIndex != 0 || setup.wValue != 0) {
        break;
      }
      return {kUrbOk, {}};
    default:
      break;
  }
  return Stalled();
}

ControlAnswer StandardRequests::GetDescriptor(const SetupPacket& setup) const {
  const std::uint8_t kind = static_cast<std::uint8_t>(setup.wValue >> 8);
  const std::uint8_t index = static_cast<std::uint8_t>(setup.wValue & 0xFF);
  if (kind == kDeviceDescriptor && index == 0) {
    return Answered(descriptors_.device, setup.wLength);
  }
  if (kind == kConfigurationDescriptor && index == 0) {
    return Answered(descriptors_.configuration, setup.wLength);
  }
  if (kind == kStringDescriptor) {
    const auto string = descriptors_.strings.find(index);
    // The strings are in US English alone; the language table is asked for
    // with language 0.
    if (string != descriptors_.strings.end() &&
        (index == 0 || setup.wIndex == kEnglishUs)) {
      return Answered(string->second, setup.wLength);
    }
  }
  // A full-speed device has no device qualifier, and no BOS at USB 2.0.
  return Stalled();
}

ControlAnswer StandardRequests::GetStatus(const SetupPacket& setup) const {
  switch (setup.bmRequestType) {
    case kFromDevice:
      return Answered(
          {static_cast<std::uint8_t>((descriptors_.self_powered ? 1 : 0) |
                                     (remote_wakeup_ ? 2 : 0)),
           0},
          setup.wLength);
    case kFromInterface:
      if (setup.wIndex != 0) break;
      return Answered({0, 0}, setup.wLength);
    case kFromEndpoint:
      // No endpoint is ever halted: a stall answers one request only.
      if (!IsOurEndpoint(setup.wIndex)) break;
      return Answered({0, 0}, setup.wLength);
    default:
      break;
  }
  return Stalled();
}

ControlAnswer StandardRequests::Feature(const SetupPacket& setup, bool set) {
  if (setup.bmRequestType == kToDevice && setup.wValue == kDeviceRemoteWakeup) {
    remote_wakeup_ = set;
    return {kUrbOk, {}};
  }
  // usbcore clears an endpoint's halt when it resets the endpoint.
  if (!set && setup.bmRequestType == kToEndpoint &&
      setup.wValue == kEndpointHalt && IsOurEndpoint(setup.wIndex)) {
    return {kUrbOk, {}};
  }
  return Stalled();
}

}  // namespace usbip_converter

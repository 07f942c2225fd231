// SPDX-License-Identifier: MIT
#include "serial_port.h"

#include <algorithm>

#include "ft_vendor_requests.h"
#include "usb_descriptors.h"

namespace usbip_converter {
namespace {

using usbhost::SetupPacket;

// The serial port's vendor requests, as ftdi_sio numbers them.
enum SerialRequest : std::uint8_t {
  kReset = 0x00,         // wValue 0: the port, 1: purge RX, 2: purge TX
  kModemControl = 0x01,  // DTR and RTS
  kFlowControl = 0x02,
  kBaudRate = 0x03,
  kDataFormat = 0x04,
  kGetModemStatus = 0x05,  // IN: the modem and line status bytes
  kEventChar = 0x06,
  kErrorChar = 0x07,
  kSetBitMode = 0x0B,
  kReadPins = 0x0C,  // IN: one byte
};

constexpr std::uint16_t kResetPort = 0;
constexpr std::uint16_t kPurgeReceive = 1;
// Every input pin pulled up.
constexpr std::uint8_t kPinsIdle = 0xFF;

// The two status bytes come out of the packet's 64, which leaves 62 for looped data.
constexpr std::size_t kPayloadPerPacket = kBulkPacketSize - 2;

}  // namespace

std::optional<ControlAnswer> SerialPort::Answer(const SetupPacket& setup) {
  if (setup.bmRequestType == usbhost::kVendorRequestOut && setup.wLength == 0) {
    switch (setup.bRequest) {
      case kReset:
        // A purge of TX, wValue 2, is answered as a success too but leaves the loop as it is.
        if (setup.wValue == kResetPort || setup.wValue == kPurgeReceive) {
          loop_.clear();
        }
        return ControlAnswer{kUrbOk, {}};
      case kModemControl:
      case kFlowControl:
      case kBaudRate:
      case kDataFormat:
      case kEventChar:
      case kErrorChar:
      case kSetBitMode:
        return ControlAnswer{kUrbOk, {}};
      default:
        // No answer here means the request is not the serial port's, and the caller goes on to the
        // chip with it.
        return std::nullopt;
    }
  }
  if (setup.bmRequestType == usbhost::kVendorRequestIn) {
    if (setup.bRequest == kGetModemStatus && setup.wLength >= 1) {
      return Answered({kModemStatus, kLineStatus}, setup.wLength);
    }
    if (setup.bRequest == kReadPins && setup.wLength >= 1) {
      return Answered({kPinsIdle}, setup.wLength);
    }
  }
  return std::nullopt;
}

void SerialPort::Send(const Bytes& data) {
  // This cannot wrap below zero, since the insert here is the one place the loop grows and it
  // stops at the capacity. Bytes past the room are dropped without an error.
  const std::size_t room = kLoopCapacity - loop_.size();
  loop_.insert(
      loop_.end(), data.begin(),
      data.begin() + static_cast<std::ptrdiff_t>(std::min(room, data.size())));
}

Bytes SerialPort::Receive(std::size_t length) {
  Bytes packets;
  // The body runs once even with an empty loop, which is how an idle port returns its status bytes
  // alone.
  do {
    if (length - packets.size() < 2) break;
    packets.insert(packets.end(), {kModemStatus, kLineStatus});
    // The length left is taken after the status bytes went in. With 124 bytes looped and a length
    // of 127, the first packet takes 62; the second has 63 left, spends 2 on status and takes 61,
    // and one byte stays in the loop.
    const std::size_t take =
        std::min({kPayloadPerPacket, length - packets.size(), loop_.size()});
    packets.insert(packets.end(), loop_.begin(),
                   loop_.begin() + static_cast<std::ptrdiff_t>(take));
    loop_.erase(loop_.begin(),
                loop_.begin() + static_cast<std::ptrdiff_t>(take));
    // Only a full packet is followed by another.
    if (take < kPayloadPerPacket) break;
  } while (!loop_.empty());
  return packets;
}

}  // namespace usbip_converter

// SPDX-License-Identifier: MIT
// The serial-port side of an FT232, its TX pin wired to its RX pin: the
// vendor requests ftdi_sio sends to set the port up, and the bulk
// endpoints, whose OUT data comes back IN behind the two modem-status bytes
// that begin every packet.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "control_answer.h"

namespace usbip_converter {

// The status bytes at the head of every IN packet and the answer of the
// modem-status request: CTS and DSR up (the low nibble always reads 1), and
// the transmitter empty.
constexpr std::uint8_t kModemStatus = 0x31;
constexpr std::uint8_t kLineStatus = 0x60;

// What the loop holds before more OUT data is lost, as a chip's receive
// buffer overflows when nobody reads.
constexpr std::size_t kLoopCapacity = 64 * 1024;

class SerialPort {
 public:
  // The answer to one of the serial port's vendor requests, or none when
  // `setup` is not one (the EEPROM's, the latency timer's and every unknown
  // request are the chip's to answer).
  std::optional<ControlAnswer> Answer(const usbhost::SetupPacket& setup);

  // Bulk OUT: the bytes go round the loop.
  void Send(const Bytes& data);
  bool HasData() const { return !loop_.empty(); }
  // Bulk IN of at most `length` bytes: 64-byte packets, each the status
  // bytes and up to 62 looped bytes, as many as there are; just the status
  // bytes when nothing waits (or none at all when `length` is below 2).
  Bytes Receive(std::size_t length);

 private:
  std::deque<std::uint8_t> loop_;
};

}  // namespace usbip_converter

// SPDX-License-Identifier: MIT
// An FTDI converter chip with a 64-word configuration EEPROM, as seen on
// endpoint 0: it answers the chip's three EEPROM vendor requests and stalls
// everything else. It records every request in order, and can be told to
// misbehave the ways a real chip does. It knows nothing of how requests
// reach it, so any USB stack in a test can drive it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "usb_host.h"

namespace virtual_converter {

constexpr int kEepromWords = 64;
using Eeprom = std::array<std::uint16_t, kEepromWords>;

enum class RequestKind { ReadWord, WriteWord, Erase, Other };

// One request as it arrived: the kind it was taken for and its setup fields.
struct RecordedRequest {
  RequestKind kind;
  usbhost::SetupPacket setup;
};

class EmulatedFtChip {
 public:
  // A chip fresh from the factory line: every word erased (0xFFFF).
  EmulatedFtChip();

  // Answers one control transfer. `data` holds setup.wLength bytes.
  usbhost::TransferResult Control(const usbhost::SetupPacket& setup,
                                  std::uint8_t* data);

  Eeprom Contents() const;
  void SetContents(const Eeprom& words);

  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();

  // The `nth` request of `kind` (1 for the first, counted over the chip's
  // life) stalls and changes nothing.
  void FailRequest(RequestKind kind, int nth);

  // Every read of word `index` answers `value` instead of what it holds.
  void ReadBackAs(std::uint16_t index, std::uint16_t value);

  // The release number of its device descriptor (bcdDevice), by which a
  // host tells the chip's kind: 0x0400 (an FT232BM) unless set otherwise.
  std::uint16_t DeviceRelease() const;
  void SetDeviceRelease(std::uint16_t release);

 private:
  usbhost::TransferResult Answer(RequestKind kind,
                                 const usbhost::SetupPacket& setup,
                                 std::uint8_t* data);

  mutable std::mutex mutex_;
  Eeprom eeprom_;
  std::vector<RecordedRequest> requests_;
  std::map<RequestKind, int> seen_;
  std::set<std::pair<RequestKind, int>> failing_;
  std::map<std::uint16_t, std::uint16_t> read_back_;
  std::uint16_t device_release_ = 0x0400;
};

}  // namespace virtual_converter

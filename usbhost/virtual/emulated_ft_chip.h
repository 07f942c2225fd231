// SPDX-License-Identifier: MIT
// An FTDI converter chip with a 64-word configuration EEPROM, as seen on
// endpoint 0: it answers the chip's three EEPROM vendor requests and its
// latency timer requests as its profile (chip_profile.h) does, and stalls
// everything else. It records every request in order, and can be told to
// misbehave the ways a real chip does. It knows nothing of how requests
// reach it, so any USB stack in a test can drive it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "chip_profile.h"
#include "usb_host.h"

namespace virtual_converter {

constexpr int kEepromWords = 64;
using Eeprom = std::array<std::uint16_t, kEepromWords>;

// The kind of a request by its setup fields alone; a chip that lacks the
// latency timer stalls those requests but records them as what they are.
enum class RequestKind {
  ReadWord,
  WriteWord,
  Erase,
  Other,
  SetLatencyTimer,
  GetLatencyTimer,
};

// The kind the chip takes a request for, by its setup fields alone: what
// its faults and its request log count by, so that a transport in front of
// the chip can count the same way.
RequestKind KindOf(const usbhost::SetupPacket& setup);

// One request as it arrived: the kind it was taken for and its setup fields.
struct RecordedRequest {
  RequestKind kind;
  usbhost::SetupPacket setup;
};

class EmulatedFtChip {
 public:
  // A chip fresh from the factory line: every word erased (0xFFFF), the
  // latency timer at its power-on value.
  explicit EmulatedFtChip(ChipProfile profile = ChipProfile::FT232BM);

  ChipProfile Profile() const { return profile_; }
  // The device descriptor's bcdDevice, which tells the chip generations
  // apart (clones claim the one of the chip they are sold as): the
  // profile's, unless a test describes the chip with another.
  std::uint16_t DeviceRelease() const;
  void SetDeviceRelease(std::uint16_t release);
  // The device descriptor's idVendor and idProduct: 0403:6001, as every
  // profile's chip comes from the factory, unless a test describes the chip
  // with others. The bus lists the path a test gives as it is, so a test
  // that wants the platform's hardware IDs of another device sets them here.
  usbhost::DeviceIds UsbIds() const;
  void SetUsbIds(usbhost::DeviceIds ids);
  std::uint8_t LatencyTimer() const;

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

  // The `nth` read request (1 for the first, counted over the chip's life)
  // answers `value`, whatever word it asks for: a read that went wrong once,
  // as on a loose contact.
  void ReadOnceAs(int nth, std::uint16_t value);

 private:
  usbhost::TransferResult Answer(RequestKind kind,
                                 const usbhost::SetupPacket& setup,
                                 std::uint8_t* data);
  usbhost::TransferResult Read(std::uint16_t index, std::uint8_t* data) const;
  usbhost::TransferResult Write(std::uint16_t index, std::uint16_t word);

  const ChipProfile profile_;
  const ProfileTraits& traits_;
  mutable std::mutex mutex_;
  Eeprom eeprom_;
  std::uint8_t latency_;
  // An FT232R's even word, waiting for the next odd one.
  std::optional<std::pair<std::uint16_t, std::uint16_t>> latched_;
  std::vector<RecordedRequest> requests_;
  std::map<RequestKind, int> seen_;
  std::set<std::pair<RequestKind, int>> failing_;
  std::map<std::uint16_t, std::uint16_t> read_back_;
  std::map<int, std::uint16_t> read_once_;  // by the read's count
  std::uint16_t device_release_;
  usbhost::DeviceIds usb_ids_;
};

}  // namespace virtual_converter

// SPDX-License-Identifier: MIT
#include "emulated_ft_chip.h"

#include "ft_vendor_requests.h"

namespace virtual_converter {
namespace {

using usbhost::SetupPacket;
using usbhost::Status;
using usbhost::TransferResult;

// The identity the chip enumerates with from the factory.
constexpr std::uint16_t kFactoryVendorId = 0x0403;
constexpr std::uint16_t kFactoryProductId = 0x6001;

constexpr TransferResult kStall = {Status::Stall, 0};
constexpr TransferResult kDone = {Status::Ok, 0};

// An FT232R's words past its 64: factory data up to 0x4F (the chip's ID at
// 0x43 and 0x44), which writes never reach, then unused words.
constexpr std::uint16_t kFactoryAreaStart = 0x40;
constexpr std::uint16_t kUnusedStart = 0x50;
// Indexed by the word index less 0x40, so word 0x43 is entry 3, 0x9A37.
constexpr std::uint16_t kFactoryArea[kUnusedStart - kFactoryAreaStart] = {
    0x0000, 0x0000, 0x0000, 0x9A37, 0x51C2, 0x0000, 0x0000, 0x0000,
    0x4803, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x1E0F,
};

}  // namespace

// The length is part of each match, so a read asking for 1 byte is Other and stalls. The EEPROM
// word index is not checked here; Read and Write do that.
RequestKind KindOf(const SetupPacket& setup) {
  if (setup.bmRequestType == usbhost::kVendorRequestIn &&
      setup.bRequest == usbhost::kFtReadEepromWord && setup.wLength == 2) {
    return RequestKind::ReadWord;
  }
  if (setup.bmRequestType == usbhost::kVendorRequestOut &&
      setup.bRequest == usbhost::kFtWriteEepromWord && setup.wLength == 0) {
    return RequestKind::WriteWord;
  }
  if (setup.bmRequestType == usbhost::kVendorRequestOut &&
      setup.bRequest == usbhost::kFtEraseEeprom && setup.wLength == 0) {
    return RequestKind::Erase;
  }
  // A single-port chip's latency timer is port 0's; the latency is a byte.
  if (setup.bmRequestType == usbhost::kVendorRequestOut &&
      setup.bRequest == usbhost::kFtSetLatencyTimer && setup.wValue <= 0xFF &&
      setup.wIndex == 0 && setup.wLength == 0) {
    return RequestKind::SetLatencyTimer;
  }
  if (setup.bmRequestType == usbhost::kVendorRequestIn &&
      setup.bRequest == usbhost::kFtGetLatencyTimer && setup.wValue == 0 &&
      setup.wIndex == 0 && setup.wLength == 1) {
    return RequestKind::GetLatencyTimer;
  }
  return RequestKind::Other;
}

// device_release_ is taken from traits_, which works because traits_ is declared, and so
// initialized, before it.
EmulatedFtChip::EmulatedFtChip(ChipProfile profile)
    : profile_(profile),
      traits_(TraitsOf(profile)),
      latency_(usbhost::kFtPowerOnLatency),
      device_release_(traits_.device_release),
      usb_ids_{kFactoryVendorId, kFactoryProductId} {
  eeprom_.fill(0xFFFF);
}

std::uint8_t EmulatedFtChip::LatencyTimer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return latency_;
}

// One lock spans the whole transfer, so the log order, the counts and the memory changes agree
// when threads send at once. A request is recorded and counted before faults are looked up, so a
// stalled one appears in the log too.
TransferResult EmulatedFtChip::Control(const SetupPacket& setup,
                                       std::uint8_t* data) {
  std::lock_guard<std::mutex> lock(mutex_);
  const RequestKind kind = KindOf(setup);
  requests_.push_back({kind, setup});
  // A new kind starts at 0 in the map, so its first request is number 1.
  const int nth = ++seen_[kind];
  // Returning before Answer is what keeps the memory and the latency unchanged.
  if (failing_.count({kind, nth})) return kStall;
  const TransferResult result = Answer(kind, setup, data);
  const auto once = read_once_.find(nth);
  // The count alone is not enough: the third write must not pick up the value meant for the third
  // read. The status check matters as well, because a stalled read may have come with null data.
  // This value wins over one set by ReadBackAs.
  if (kind == RequestKind::ReadWord && result.status == Status::Ok &&
      once != read_once_.end()) {
    data[0] = static_cast<std::uint8_t>(once->second & 0xFF);
    data[1] = static_cast<std::uint8_t>(once->second >> 8);
  }
  return result;
}

// Called with the mutex held, as are Read and Write, which must not lock it again.
TransferResult EmulatedFtChip::Answer(RequestKind kind,
                                      const SetupPacket& setup,
                                      std::uint8_t* data) {
  switch (kind) {
    case RequestKind::ReadWord:
      return Read(setup.wIndex, data);
    case RequestKind::WriteWord:
      return Write(setup.wIndex, setup.wValue);
    case RequestKind::Erase:
      // A chip with an inert erase still acknowledges the request.
      if (traits_.erase_blanks) eeprom_.fill(0xFFFF);
      return kDone;
    case RequestKind::SetLatencyTimer:
      if (!traits_.latency_timer) return kStall;
      latency_ = static_cast<std::uint8_t>(setup.wValue);
      return kDone;
    case RequestKind::GetLatencyTimer:
      if (!traits_.latency_timer || !data) return kStall;
      data[0] = latency_;
      return {Status::Ok, 1};
    case RequestKind::Other:
      break;
  }
  return kStall;
}

TransferResult EmulatedFtChip::Read(std::uint16_t index,
                                    std::uint8_t* data) const {
  // A 93C46 has 64 words; an index past them is refused rather than
  // wrapped, so a stray index shows up in a test.
  if (!data || (index >= kEepromWords && !traits_.factory_area)) return kStall;
  // This default is the answer from 0x50 on. Word 0x3F comes from the EEPROM, 0x43 from the
  // factory area and 0x50 stays 0xFFFF.
  std::uint16_t word = 0xFFFF;
  if (index < kEepromWords) {
    word = eeprom_[index];
  } else if (index < kUnusedStart) {
    word = kFactoryArea[index - kFactoryAreaStart];
  }
  // Replaces only the answer; eeprom_ keeps the real word, which Contents still shows.
  const auto forced = read_back_.find(index);
  if (forced != read_back_.end()) word = forced->second;
  // Words travel low byte first: 0x0403 is sent as 03 04.
  data[0] = static_cast<std::uint8_t>(word & 0xFF);
  data[1] = static_cast<std::uint8_t>(word >> 8);
  return {Status::Ok, 2};
}

TransferResult EmulatedFtChip::Write(std::uint16_t index, std::uint16_t word) {
  // With a factory area, a write past the 64 words is acknowledged but dropped; without one it
  // stalls.
  if (index >= kEepromWords) return traits_.factory_area ? kDone : kStall;
  switch (traits_.writes) {
    case WriteRule::Sticks:
      eeprom_[index] = word;
      break;
    case WriteRule::UnlockedPairs:
      // While locked, the write is still acknowledged, and an even word latched earlier stays
      // waiting.
      if (latency_ != usbhost::kFtWriteUnlockLatency) break;
      // An even word is only latched, so reads show the old value until an odd write comes. A
      // second even word replaces the first.
      if (index % 2 == 0) {
        latched_ = {index, word};
        break;
      }
      // The latched word goes to its own index, whichever odd word follows: writing 4 and then 7
      // stores both. An odd word with nothing latched is stored alone.
      if (latched_) eeprom_[latched_->first] = latched_->second;
      latched_.reset();
      eeprom_[index] = word;
      break;
    case WriteRule::Nothing:
      break;
    case WriteRule::AndsWithOld:
      // Writing 0x00FF over 0x0F0F leaves 0x000F.
      eeprom_[index] &= word;
      break;
  }
  return kDone;
}

Eeprom EmulatedFtChip::Contents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return eeprom_;
}

// Bypasses the profile's write rule and records no request. A latched even word stays pending.
void EmulatedFtChip::SetContents(const Eeprom& words) {
  std::lock_guard<std::mutex> lock(mutex_);
  eeprom_ = words;
}

std::vector<RecordedRequest> EmulatedFtChip::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// The counts in seen_ go on, so the numbers given to FailRequest and ReadOnceAs keep their
// meaning.
void EmulatedFtChip::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

// Counts only rise, so each entry fires at most once, and a number already passed has no effect.
void EmulatedFtChip::FailRequest(RequestKind kind, int nth) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_.insert({kind, nth});
}

void EmulatedFtChip::ReadBackAs(std::uint16_t index, std::uint16_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  read_back_[index] = value;
}

void EmulatedFtChip::ReadOnceAs(int nth, std::uint16_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  read_once_[nth] = value;
}

std::uint16_t EmulatedFtChip::DeviceRelease() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return device_release_;
}

// Changes only what is reported; the chip goes on behaving as its profile says.
void EmulatedFtChip::SetDeviceRelease(std::uint16_t release) {
  std::lock_guard<std::mutex> lock(mutex_);
  device_release_ = release;
}

usbhost::DeviceIds EmulatedFtChip::UsbIds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return usb_ids_;
}

void EmulatedFtChip::SetUsbIds(usbhost::DeviceIds ids) {
  std::lock_guard<std::mutex> lock(mutex_);
  usb_ids_ = ids;
}

}  // namespace virtual_converter

// SPDX-License-Identifier: MIT
#include "emulated_ft_chip.h"

#include "ft_vendor_requests.h"

namespace virtual_converter {
namespace {

using usbhost::SetupPacket;
using usbhost::Status;
using usbhost::TransferResult;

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
  return RequestKind::Other;
}

constexpr TransferResult kStall = {Status::Stall, 0};

}  // namespace

EmulatedFtChip::EmulatedFtChip() { eeprom_.fill(0xFFFF); }

TransferResult EmulatedFtChip::Control(const SetupPacket& setup,
                                       std::uint8_t* data) {
  std::lock_guard<std::mutex> lock(mutex_);
  const RequestKind kind = KindOf(setup);
  requests_.push_back({kind, setup});
  const int nth = ++seen_[kind];
  if (failing_.count({kind, nth})) return kStall;
  return Answer(kind, setup, data);
}

TransferResult EmulatedFtChip::Answer(RequestKind kind,
                                      const SetupPacket& setup,
                                      std::uint8_t* data) {
  // The EEPROM has 64 words; an index past them is refused rather than
  // wrapped, so a stray index shows up in a test.
  const bool in_range = setup.wIndex < kEepromWords;
  switch (kind) {
    case RequestKind::ReadWord: {
      if (!in_range || !data) return kStall;
      const auto forced = read_back_.find(setup.wIndex);
      const std::uint16_t word =
          forced != read_back_.end() ? forced->second : eeprom_[setup.wIndex];
      data[0] = static_cast<std::uint8_t>(word & 0xFF);
      data[1] = static_cast<std::uint8_t>(word >> 8);
      return {Status::Ok, 2};
    }
    case RequestKind::WriteWord:
      if (!in_range) return kStall;
      eeprom_[setup.wIndex] = setup.wValue;
      return {Status::Ok, 0};
    case RequestKind::Erase:
      eeprom_.fill(0xFFFF);
      return {Status::Ok, 0};
    case RequestKind::Other:
      break;
  }
  return kStall;
}

Eeprom EmulatedFtChip::Contents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return eeprom_;
}

void EmulatedFtChip::SetContents(const Eeprom& words) {
  std::lock_guard<std::mutex> lock(mutex_);
  eeprom_ = words;
}

std::vector<RecordedRequest> EmulatedFtChip::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void EmulatedFtChip::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

void EmulatedFtChip::FailRequest(RequestKind kind, int nth) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_.insert({kind, nth});
}

void EmulatedFtChip::ReadBackAs(std::uint16_t index, std::uint16_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  read_back_[index] = value;
}

std::uint16_t EmulatedFtChip::DeviceRelease() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return device_release_;
}

void EmulatedFtChip::SetDeviceRelease(std::uint16_t release) {
  std::lock_guard<std::mutex> lock(mutex_);
  device_release_ = release;
}

}  // namespace virtual_converter

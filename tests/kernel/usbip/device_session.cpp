// SPDX-License-Identifier: MIT
#include "device_session.h"

#include <algorithm>
#include <utility>

#include "socket_io.h"

namespace usbip_converter {
namespace {

using usbhost::SetupPacket;
using Clock = std::chrono::steady_clock;

// Serves one imported device over its socket, one URB at a time. Run reads a header, hands it to
// Submit or Unlink, and then answers the bulk INs that have data or have fallen due. URBs not yet
// answered sit in waiting_ (bulk INs with a due time) or in withheld_ (never to be answered, once
// the device is silent). A false from a handler ends Run and with it the session.
constexpr std::uint8_t kRequestTypeBits = 0x60;
constexpr std::uint8_t kStandardType = 0x00;
constexpr std::uint8_t kVendorType = 0x40;
constexpr std::uint32_t kNoIsochronousPackets = 0xFFFFFFFF;
// A URB header carries the direction in a field of its own, so the direction bit is masked off:
// endpoint 0x81 is number 1.
constexpr std::uint32_t kBulkInNumber = kBulkInEndpoint & 0x0F;
constexpr std::uint32_t kBulkOutNumber = kBulkOutEndpoint;

}  // namespace

// The descriptors are handed over once and not made anew here, so EEPROM writes during the session
// leave the enumerated identity as it was.
DeviceSession::DeviceSession(int socket, ExportedDevice& device,
                             UsbDescriptors descriptors)
    : socket_(socket), device_(device), standard_(std::move(descriptors)) {}

void DeviceSession::Run() {
  for (;;) {
    if (!WaitReadable(socket_, MillisecondsToNextDue())) {
      if (!AnswerWaitingIns()) return;
      continue;
    }
    std::uint8_t bytes[kUrbHeaderSize];
    if (!ReadExactly(socket_, bytes, sizeof bytes)) return;
    const UrbHeader header = ParseUrbHeader(bytes);
    // Every URB names this device; another number is a client gone wrong.
    if (header.devid != device_.DevId()) return;
    // Stays false for an unknown command, which ends the session: what follows such a header on
    // the stream cannot be told.
    bool going_on = false;
    if (header.command == kCommandSubmit) {
      going_on = Submit(header);
    } else if (header.command == kCommandUnlink) {
      going_on = Unlink(header);
    }
    // The URB just handled may have left serial data, and a waiting IN then gets it now instead of
    // at its due time.
    if (!going_on || !AnswerWaitingIns()) return;
  }
}

bool DeviceSession::Submit(const UrbHeader& header) {
  // Isochronous packet descriptors would follow the data; this device has
  // no such endpoint, and the stream could not be followed past them.
  if (header.transfer_length > kMaxTransferLength ||
      (header.packet_count != 0 &&
       header.packet_count != kNoIsochronousPackets)) {
    return false;
  }
  // OUT data is read before the endpoint is looked at. Even a URB that will be stalled or withheld
  // has its data on the stream, and bytes left there would be parsed as the next header.
  Bytes out_data;
  if (header.direction == kDirectionOut) {
    out_data.resize(header.transfer_length);
    if (!ReadExactly(socket_, out_data.data(), out_data.size())) return false;
  } else if (header.direction != kDirectionIn) {
    return false;
  }
  // Both lists count, since withheld URBs stay until they are unlinked. A client that reaches the
  // limit loses the session, even if its next URB is for endpoint 0.
  if (waiting_.size() + withheld_.size() >= kMaxPendingUrbs) return false;
  // Comes before the silent check because Control must still count and record requests that a
  // silent device receives.
  if (header.endpoint == 0) return Control(header, out_data);
  if (silent_) {
    withheld_.insert(header.seqnum);
    return true;
  }
  if (header.endpoint == kBulkInNumber && header.direction == kDirectionIn) {
    // An IN without data is held for the latency timer, at least 1 ms. The due time is fixed on
    // arrival: with the timer at 16 it is 16 ms from now, and a later change of the timer affects
    // only later INs.
    const int latency = std::max<int>(1, device_.Chip().LatencyTimer());
    waiting_.push_back({header.seqnum, header.transfer_length,
                        Clock::now() + std::chrono::milliseconds(latency)});
    return true;
  }
  if (header.endpoint == kBulkOutNumber && header.direction == kDirectionOut) {
    serial_.Send(out_data);
    return Reply(header.seqnum, kUrbOk,
                 static_cast<std::uint32_t>(out_data.size()), {});
  }
  return Reply(header.seqnum, kUrbStalled, 0, {});
}

bool DeviceSession::Control(const UrbHeader& header, const Bytes& out_data) {
  const SetupPacket& setup = header.setup;
  // Called for every control request, even in silence, so the device's count of arrivals stays
  // complete. Unplug is tested first and therefore ends the session of a silent device too.
  const Fault fault = device_.Arrive(virtual_converter::KindOf(setup));
  if (fault == Fault::Unplug) {
    device_.Record({setup, ControlOutcome::Unplugged, 0});
    return false;
  }
  if (silent_ || fault == Fault::Silence) {
    FallSilent();
    device_.Record({setup, ControlOutcome::Withheld, 0});
    withheld_.insert(header.seqnum);
    return true;
  }
  ControlAnswer answer = AnswerControl(setup, out_data);
  // Recorded before the reply is written, so a client that has its answer finds the request
  // already in the log.
  device_.Record({setup, ControlOutcome::Answered, answer.status});
  if (header.direction == kDirectionOut) {
    return Reply(header.seqnum, answer.status,
                 answer.status == kUrbOk
                     ? static_cast<std::uint32_t>(out_data.size())
                     : 0,
                 {});
  }
  // The URB's buffer length is a separate field from wLength, so data already cut to wLength may
  // still be too long for it.
  if (answer.data.size() > header.transfer_length) {
    answer.data.resize(header.transfer_length);
  }
  return Reply(header.seqnum, answer.status,
               static_cast<std::uint32_t>(answer.data.size()), answer.data);
}

ControlAnswer DeviceSession::AnswerControl(const SetupPacket& setup,
                                           const Bytes& out_data) {
  // Only the two type bits decide: 0x80 gives 0x00, a standard request, and 0xC0 gives 0x40, a
  // vendor one. Class requests (0x20) stall.
  switch (setup.bmRequestType & kRequestTypeBits) {
    case kStandardType:
      return standard_.Answer(setup);
    case kVendorType:
      if (auto answer = serial_.Answer(setup)) return *answer;
      // The EEPROM's, the latency timer's and every unknown vendor request:
      // the chip's profile decides.
      return AnswerOnChip(setup, out_data);
    default:
      return Stalled();
  }
}

ControlAnswer DeviceSession::AnswerOnChip(const SetupPacket& setup,
                                          const Bytes& out_data) {
  // Sized by wLength, the length the chip is told, and not by the data that came. Missing OUT
  // bytes read as zero and surplus ones are dropped.
  Bytes data(setup.wLength);
  std::copy_n(out_data.begin(), std::min(out_data.size(), data.size()),
              data.begin());
  const usbhost::TransferResult result =
      device_.Chip().Control(setup, data.data());
  if (result.status != usbhost::Status::Ok) return Stalled();
  if (!(setup.bmRequestType & usbhost::kDirectionIn)) return {kUrbOk, {}};
  data.resize(result.transferred);
  return {kUrbOk, data};
}

// A URB still pending is dropped and reported as unlinked, and it gets no submit reply afterwards.
// For any other the status is kUrbOk. The reply carries the unlink's own number, not the target's.
bool DeviceSession::Unlink(const UrbHeader& header) {
  const std::uint32_t target = header.unlink_seqnum;
  std::int32_t status = kUrbOk;  // answered already, or never submitted
  const auto waiting = std::find_if(
      waiting_.begin(), waiting_.end(),
      [target](const WaitingIn& in) { return in.seqnum == target; });
  if (waiting != waiting_.end()) {
    waiting_.erase(waiting);
    status = kUrbUnlinked;
  } else if (withheld_.erase(target)) {
    status = kUrbUnlinked;
  }
  Bytes reply;
  AppendUnlinkReply(reply, header.seqnum, status);
  return WriteAll(socket_, reply);
}

// Moves the waiting INs to the withheld ones, so they can still be unlinked but no longer fall
// due. A repeated call finds waiting_ empty and changes nothing.
void DeviceSession::FallSilent() {
  silent_ = true;
  for (const WaitingIn& in : waiting_) withheld_.insert(in.seqnum);
  waiting_.clear();
}

bool DeviceSession::AnswerWaitingIns() {
  const Clock::time_point now = Clock::now();
  while (!waiting_.empty()) {
    const WaitingIn in = waiting_.front();
    // INs are answered strictly in order of arrival: the first one holds back those behind it
    // until there is data or its own time has come.
    if (!serial_.HasData() && in.due > now) break;
    waiting_.pop_front();
    const Bytes packets = serial_.Receive(in.length);
    if (!Reply(in.seqnum, kUrbOk, static_cast<std::uint32_t>(packets.size()),
               packets)) {
      return false;
    }
  }
  return true;
}

int DeviceSession::MillisecondsToNextDue() const {
  if (waiting_.empty()) return -1;
  // Rounded up, because 0.4 ms cut to 0 would make Run spin until the time came. An overdue IN
  // gives 0 and not a negative number, since -1 means that nothing is due.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      waiting_.front().due - Clock::now());
  return static_cast<int>(
      std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

bool DeviceSession::Reply(std::uint32_t seqnum, std::int32_t status,
                          std::uint32_t actual_length, const Bytes& in_data) {
  Bytes reply;
  AppendSubmitReply(reply, seqnum, status, actual_length, in_data);
  return WriteAll(socket_, reply);
}

}  // namespace usbip_converter

// SPDX-License-Identifier: MIT
// One imported converter's connection: the URBs a client submits and
// unlinks, answered as the converter would on its three endpoints, and the
// faults it was told to show. A bulk IN with nothing to return is held for
// the chip's latency timer and then answered with the status bytes alone,
// as a chip does, so that a host polling it does not spin.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <set>

#include "control_answer.h"
#include "exported_device.h"
#include "serial_port.h"
#include "standard_requests.h"
#include "wire_format.h"

namespace usbip_converter {

// The longest transfer a client may submit, and the most URBs it may leave
// unanswered at once: far beyond what a kernel's driver uses, so that only
// a client gone wrong meets them (and loses its connection).
constexpr std::uint32_t kMaxTransferLength = 1 << 20;
constexpr std::size_t kMaxPendingUrbs = 256;

class DeviceSession {
 public:
  DeviceSession(int socket, ExportedDevice& device, UsbDescriptors descriptors);

  // Serves URBs until the client closes the connection or breaks the
  // protocol, the socket is shut down, or the device is unplugged.
  void Run();

 private:
  struct WaitingIn {
    std::uint32_t seqnum;
    std::uint32_t length;
    std::chrono::steady_clock::time_point due;
  };

  bool Submit(const UrbHeader& header);
  bool Control(const UrbHeader& header, const Bytes& out_data);
  ControlAnswer AnswerControl(const usbhost::SetupPacket& setup,
                              const Bytes& out_data);
  ControlAnswer AnswerOnChip(const usbhost::SetupPacket& setup,
                             const Bytes& out_data);
  bool Unlink(const UrbHeader& header);
  void FallSilent();
  // Answers the held bulk INs that data arrived for or whose time is up.
  bool AnswerWaitingIns();
  int MillisecondsToNextDue() const;
  bool Reply(std::uint32_t seqnum, std::int32_t status,
             std::uint32_t actual_length, const Bytes& in_data);

  const int socket_;
  ExportedDevice& device_;
  StandardRequests standard_;
  SerialPort serial_;
  bool silent_ = false;
  std::deque<WaitingIn> waiting_;
  std::set<std::uint32_t> withheld_;  // by seqnum, never to be answered
};

}  // namespace usbip_converter

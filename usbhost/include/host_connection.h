// SPDX-License-Identifier: MIT
// What every host's connection shares: the end that usb_host.h gives a
// connection after a Timeout or a Disconnected, and the host's line in the
// request log. A host derives from it and sends in Send.
#pragma once

#include <cstdint>
#include <string>

#include "usb_host.h"

namespace usbhost {

class HostConnection : public UsbConnection {
 public:
  // Sends through Send until a transfer's status ends the connection, then
  // refuses every later one unsent; each is logged when the log is on.
  TransferResult ControlTransfer(const SetupPacket& setup,
                                 std::uint8_t* data) final;

 protected:
  // `log_name` begins each of its lines ("libusb", "virtual").
  explicit HostConnection(const char* log_name) : log_name_(log_name) {}

  // One transfer on the device, as ControlTransfer promises it. When
  // `outcome` is not null the log is on, and a host may describe the
  // outcome there in its own terms; left empty, the log says what the
  // result says (ResultText).
  virtual TransferResult Send(const SetupPacket& setup, std::uint8_t* data,
                              std::string* outcome) = 0;

 private:
  const char* log_name_;
  Status ended_ = Status::Ok;  // Ok until a status that ends it
};

}  // namespace usbhost

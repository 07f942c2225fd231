// SPDX-License-Identifier: MIT
#include "host_connection.h"

#include <chrono>

#include "request_log.h"

namespace usbhost {

TransferResult HostConnection::ControlTransfer(const SetupPacket& setup,
                                               std::uint8_t* data) {
  const auto start = std::chrono::steady_clock::now();
  // Asked once, so a sink installed while Send blocks cannot bring about a line with an empty
  // outcome.
  const bool logged = RequestLogOn();
  std::string outcome;
  // Stands as the refusal once ended_ holds Timeout or Disconnected: that status, 0 bytes, data
  // untouched. Otherwise Send's result replaces it.
  TransferResult result = {ended_, 0};
  if (EndsConnection(ended_)) {
    outcome = RefusedText(ended_);
  } else {
    result = Send(setup, data, logged ? &outcome : nullptr);
    if (EndsConnection(result.status)) ended_ = result.status;
    if (logged && outcome.empty()) outcome = ResultText(setup, data, result);
  }
  if (logged) LogRequest(TransferLine(log_name_, setup, outcome, start));
  return result;
}

}  // namespace usbhost

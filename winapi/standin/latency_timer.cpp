// SPDX-License-Identifier: MIT
#include "latency_timer.h"

#include <chrono>

#include "driver_log.h"
#include "ft_vendor_requests.h"
#include "request_log.h"

namespace winapi_standin {
namespace {

// Both timer requests go through here. The clock is read before the transfer so that the log can
// tell how long it took, and failed transfers are logged as well, since the result is not looked
// at.
usbhost::TransferResult Send(usbhost::UsbConnection& device, const char* step,
                             const usbhost::SetupPacket& setup,
                             std::uint8_t* data) {
  const auto start = std::chrono::steady_clock::now();
  const usbhost::TransferResult result = device.ControlTransfer(setup, data);
  if (usbhost::RequestLogOn()) {
    LogDriverTransfer(step, setup, data, result, start);
  }
  return result;
}

}  // namespace

usbhost::Status GetLatencyTimer(usbhost::UsbConnection& device,
                                const char* step, std::uint8_t& latency) {
  const usbhost::SetupPacket setup = {
      usbhost::kVendorRequestIn,   /* bmRequestType */
      usbhost::kFtGetLatencyTimer, /* bRequest */
      0,                           /* wValue */
      0,                           /* wIndex: the only port */
      1,                           /* wLength */
  };
  std::uint8_t answer = 0;
  const usbhost::TransferResult result = Send(device, step, setup, &answer);
  if (result.status != usbhost::Status::Ok) return result.status;
  // An Ok status alone does not prove that the byte arrived; with a count of 0, `answer` would
  // still hold its initial 0 and pass for a real latency.
  if (result.transferred != 1) return usbhost::Status::IoError;
  // Stored only after both checks, so a failed read leaves the caller's value alone.
  latency = answer;
  return usbhost::Status::Ok;
}

usbhost::Status SetLatencyTimer(usbhost::UsbConnection& device,
                                const char* step, std::uint8_t latency) {
  const usbhost::SetupPacket setup = {
      usbhost::kVendorRequestOut,  /* bmRequestType */
      usbhost::kFtSetLatencyTimer, /* bRequest */
      latency,                     /* wValue */
      0,                           /* wIndex: the only port */
      0,                           /* wLength */
  };
  return Send(device, step, setup, nullptr).status;
}

}  // namespace winapi_standin

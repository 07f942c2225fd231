// SPDX-License-Identifier: MIT
#include "driver_log.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "ft_vcp_ioctl.h"
#include "request_log.h"

namespace winapi_standin {
namespace {

// Passes each transfer on and keeps the setup packet of the last, which is
// the request's one: the write unlock's, if any, come before it.
class WatchedConnection : public usbhost::UsbConnection {
 public:
  explicit WatchedConnection(usbhost::UsbConnection& device)
      : device_(device) {}

  usbhost::TransferResult ControlTransfer(const usbhost::SetupPacket& setup,
                                          std::uint8_t* data) override {
    // Recorded before the transfer goes out, so a request whose transfer fails still shows its
    // setup packet in the line.
    sent_ = setup;
    return device_.ControlTransfer(setup, data);
  }

  // Empty when nothing was sent, as when the driver refuses the caller's buffers; the line then
  // says "no request".
  const std::optional<usbhost::SetupPacket>& sent() const { return sent_; }

 private:
  usbhost::UsbConnection& device_;
  std::optional<usbhost::SetupPacket> sent_;
};

std::string CodeText(DWORD code) {
  const char* name = code == IOCTL_FT_READ_EE    ? "IOCTL_FT_READ_EE"
                     : code == IOCTL_FT_WRITE_EE ? "IOCTL_FT_WRITE_EE"
                     : code == IOCTL_FT_ERASE_EE ? "IOCTL_FT_ERASE_EE"
                                                 : "unknown request";
  // The longest results, the write code's or an unknown code of eight hex digits, take 28
  // characters and a terminator, so they fit.
  char text[48];
  std::snprintf(text, sizeof text, "%s (0x%06lx)", name,
                static_cast<unsigned long>(code));
  return text;
}

// The caller's buffer as far as a line can show it.
std::string BufferText(const void* buffer, DWORD size) {
  if (!buffer) return "null";
  constexpr DWORD kShown = 8;
  // Appended, not "[" + ...: GCC 12 at -O3 sees an overlap in the latter
  // that cannot happen (-Wrestrict), which -Werror would make an error.
  std::string text = "[";
  // Ten bytes show as the first eight followed by " ...]"; two bytes show in full, as in "[34
  // 12]".
  text += usbhost::HexBytes(static_cast<const std::uint8_t*>(buffer),
                            size < kShown ? size : kShown);
  text += size > kShown ? " ...]" : "]";
  return text;
}

// The codes that the driver and the host translation give.
const char* ErrorName(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return "ERROR_SUCCESS";
    case ERROR_INVALID_FUNCTION:
      return "ERROR_INVALID_FUNCTION";
    case ERROR_FILE_NOT_FOUND:
      return "ERROR_FILE_NOT_FOUND";
    case ERROR_ACCESS_DENIED:
      return "ERROR_ACCESS_DENIED";
    case ERROR_GEN_FAILURE:
      return "ERROR_GEN_FAILURE";
    case ERROR_SHARING_VIOLATION:
      return "ERROR_SHARING_VIOLATION";
    case ERROR_INVALID_PARAMETER:
      return "ERROR_INVALID_PARAMETER";
    case ERROR_SEM_TIMEOUT:
      return "ERROR_SEM_TIMEOUT";
    case ERROR_DEVICE_NOT_CONNECTED:
      return "ERROR_DEVICE_NOT_CONNECTED";
    case ERROR_IO_DEVICE:
      return "ERROR_IO_DEVICE";
    // The line prints the number after the name, so a code without a name here can still be told
    // apart.
    default:
      return "error";
  }
}

}  // namespace

DWORD LoggedDeviceControl(const DeviceControl& control,
                          usbhost::UsbConnection& device, DWORD code,
                          const void* in, DWORD in_size, const void* out,
                          DWORD out_size, const DWORD* bytes_returned) {
  // Taken before the request runs, so the time also covers transfers sent ahead of the request's
  // own one.
  const auto start = std::chrono::steady_clock::now();
  WatchedConnection watched(device);
  // The request runs on the watcher instead of the device itself; a transfer sent past the watcher
  // would be missing from the line.
  const DWORD error = control(watched);
  std::string line =
      "driver: " + CodeText(code) + " in " + BufferText(in, in_size) + " out " +
      (out ? std::to_string(out_size) + " bytes" : "null") + " -> " +
      (watched.sent() ? usbhost::SetupText(*watched.sent()) : "no request") +
      " -> " + ErrorName(error) + " (" + std::to_string(error) + ")";
  // Prints just the bytes that the request reports as returned: 2 after a successful read, none
  // after a write, an erase or a failure. The count is read even when the request failed, so
  // `control` must set it on every path.
  if (*bytes_returned > 0) line += ", out " + BufferText(out, *bytes_returned);
  usbhost::LogRequest(line + ", " + usbhost::ElapsedText(start));
  return error;
}

// Called once the transfer has its result; `start` must be taken before the transfer for the time
// to mean anything.
void LogDriverTransfer(std::string_view step, const usbhost::SetupPacket& setup,
                       const std::uint8_t* data,
                       const usbhost::TransferResult& result,
                       std::chrono::steady_clock::time_point start) {
  usbhost::LogRequest("driver: " + std::string(step) + " -> " +
                      usbhost::SetupText(setup) + " -> " +
                      usbhost::ResultText(setup, data, result) + ", " +
                      usbhost::ElapsedText(start));
}

}  // namespace winapi_standin

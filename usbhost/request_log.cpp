// SPDX-License-Identifier: MIT
#include "request_log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

namespace usbhost {
namespace {

// Keeps one process-wide sink for request log lines and builds the text that goes into them. The
// sink is swapped and called under one mutex, while an atomic flag mirrors whether a sink is set,
// so a caller can ask without locking. The text functions share no state: TransferLine joins the
// setup fields, an outcome such as ResultText or RefusedText gives, and the time since the start.
struct Log {
  std::mutex mutex;
  RequestLogSink sink;
  std::atomic<bool> on{false};
};

Log& TheLog() {
  static Log log;
  return log;
}

}  // namespace

// Hands back the previous sink, so a caller can restore it later; an empty sink turns logging off.
RequestLogSink InstallRequestLog(RequestLogSink sink) {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  // Must come before the swap, after which the parameter holds the old sink.
  log.on = static_cast<bool>(sink);
  std::swap(log.sink, sink);
  return sink;
}

bool RequestLogOn() { return TheLog().on.load(); }

// The sink must not log or install a sink itself: the mutex is not recursive.
void LogRequest(std::string_view line) {
  Log& log = TheLog();
  // Held while the sink runs, so lines from two threads never interleave.
  std::lock_guard<std::mutex> lock(log.mutex);
  if (log.sink) log.sink(line);
}

RequestLogSink StderrRequestLog() {
  return [](std::string_view line) { std::cerr << line << '\n'; };
}

RequestLogSink RequestLogFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and exactly "0" mean off; other values, even "00", turn the log on.
  const bool asked = value && *value && std::string_view(value) != "0";
  return asked ? StderrRequestLog() : RequestLogSink();
}

std::string SetupText(const SetupPacket& setup) {
  // The longest text is 74 characters plus the terminator.
  char text[96];
  std::snprintf(text, sizeof text,
                "bmRequestType=0x%02x bRequest=0x%02x wValue=0x%04x "
                "wIndex=0x%04x wLength=%u",
                setup.bmRequestType, setup.bRequest, setup.wValue, setup.wIndex,
                static_cast<unsigned>(setup.wLength));
  return text;
}

std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // Room for a space, two digits and the terminator.
    char byte[4];
    std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : " %02x", bytes[i]);
    text += byte;
  }
  return text;
}

const char* StatusName(Status status) {
  switch (status) {
    case Status::Ok:
      return "Ok";
    case Status::NotFound:
      return "NotFound";
    case Status::Busy:
      return "Busy";
    case Status::AccessDenied:
      return "AccessDenied";
    case Status::Stall:
      return "Stall";
    case Status::Disconnected:
      return "Disconnected";
    case Status::Timeout:
      return "Timeout";
    case Status::IoError:
      break;
  }
  return "IoError";
}

std::string ResultText(const SetupPacket& setup, const std::uint8_t* data,
                       const TransferResult& result) {
  if (result.status != Status::Ok) return StatusName(result.status);
  std::string text = "Ok, " + std::to_string(result.transferred) + " bytes";
  // Only IN transfers show their bytes, as in "Ok, 2 bytes [03 04]".
  if ((setup.bmRequestType & kDirectionIn) && data && result.transferred > 0) {
    text += " [" + HexBytes(data, result.transferred) + "]";
  }
  return text;
}

std::string ElapsedText(std::chrono::steady_clock::time_point start) {
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f ms", elapsed.count());
  return text;
}

std::string TransferLine(std::string_view host, const SetupPacket& setup,
                         std::string_view outcome,
                         std::chrono::steady_clock::time_point start) {
  return std::string(host) + ": " + SetupText(setup) + " -> " +
         std::string(outcome) + ", " + ElapsedText(start);
}

std::string RefusedText(Status status) {
  return std::string(StatusName(status)) + ", not sent (ended before)";
}

}  // namespace usbhost

// SPDX-License-Identifier: MIT
// The debug channel: one line of text for each request as it crosses a
// place where it is translated (the driver stand-in, a USB host). Off unless
// a program installs a sink; while off, no line is even formatted, and the
// libraries never print on their own.
//
// A host's line, written when the transfer returns:
//   HOST: SETUP -> OUTCOME, T ms
// with SETUP as SetupText gives it and OUTCOME either "Ok, N bytes" (and
// the bytes an IN transfer filled, in brackets) or the failure.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "usb_host.h"

namespace usbhost {

// Takes one line, without its newline. Called from whichever thread made the
// request, one line at a time.
using RequestLogSink = std::function<void(std::string_view line)>;

// Installs `sink` (empty: none, the log is off) and returns the one it
// replaces.
RequestLogSink InstallRequestLog(RequestLogSink sink);

// Whether a sink is installed; a translation point formats nothing when not.
bool RequestLogOn();

// Hands `line` to the installed sink, if there is one.
void LogRequest(std::string_view line);

// Each line and a newline to standard error, as the programs ask for it.
RequestLogSink StderrRequestLog();

// The variable by which the window programs turn the log on.
constexpr char kDebugVariable[] = "LUMOVAR710_DEBUG";

// StderrRequestLog when the environment variable `name` is set to anything
// but "" or "0"; otherwise none.
RequestLogSink RequestLogFromEnvironment(const char* name = kDebugVariable);

// Installs a sink for the lifetime of this object, then restores the
// previous one.
class ScopedRequestLog {
 public:
  explicit ScopedRequestLog(RequestLogSink sink)
      : previous_(InstallRequestLog(std::move(sink))) {}
  ~ScopedRequestLog() { InstallRequestLog(std::move(previous_)); }
  ScopedRequestLog(const ScopedRequestLog&) = delete;
  ScopedRequestLog& operator=(const ScopedRequestLog&) = delete;

 private:
  RequestLogSink previous_;
};

// "bmRequestType=0xc0 bRequest=0x90 wValue=0x0000 wIndex=0x0005 wLength=2"
std::string SetupText(const SetupPacket& setup);

// The bytes in lower-case hex, a space between: "34 12".
std::string HexBytes(const std::uint8_t* bytes, std::size_t count);

// "Ok", "Stall", "Timeout", ...
const char* StatusName(Status status);

// "Ok, 2 bytes [34 12]" for an IN transfer that filled `data`, "Ok, 0 bytes"
// for one that moved none, otherwise StatusName.
std::string ResultText(const SetupPacket& setup, const std::uint8_t* data,
                       const TransferResult& result);

// The time since `start` in milliseconds: "0.051 ms".
std::string ElapsedText(std::chrono::steady_clock::time_point start);

// A host's line: "HOST: SETUP -> OUTCOME, T ms", T the time since `start`.
std::string TransferLine(std::string_view host, const SetupPacket& setup,
                         std::string_view outcome,
                         std::chrono::steady_clock::time_point start);

// The outcome of a transfer that an ended connection (EndsConnection)
// refused without sending it: "Timeout, not sent (ended before)".
std::string RefusedText(Status status);

}  // namespace usbhost

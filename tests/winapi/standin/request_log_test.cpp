// SPDX-License-Identifier: MIT
// The request log of whole runs over the virtual bus: for each request the
// host's line, then the driver's, with the setup packet and the outcome of
// each; and nothing at all while the log is off.
#include "request_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ft_vcp_ioctl.h"
#include "support/log_time.h"
#include "support/reprogram_run.h"
#include "support/run_on_bus.h"
#include "support/usb_device_path.h"
#include "support/virtual_bus_fixture.h"
#include "win32_api.h"

namespace {

using reprogram_run::Request;
using virtual_converter::EmulatedFtChip;
using virtual_converter::RequestKind;
using virtual_converter::VirtualBus;

const std::string kPath = ConverterPath("1-2");

// A host's or the driver's line, without its time.
struct LoggedLine {
  std::string line;
  bool operator==(const LoggedLine&) const = default;
};

void PrintTo(const LoggedLine& logged, std::ostream* os) { *os << logged.line; }

// What a request's two lines say when it went well, spelled out here from
// the driver's buffers and the chip's requests.
struct RequestLines {
  std::string setup;
  std::string driver_request;  // code and buffers
  std::string answer;          // the host's outcome when it went well
  std::string out;             // the driver's ", out [..]" when it went well
};

std::string Hex(std::uint16_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x %02x", word & 0xFF, word >> 8);
  return text;
}

RequestLines LinesOf(const Request& request) {
  char setup[96];
  const auto index = static_cast<unsigned>(request.index);
  switch (request.kind) {
    case RequestKind::Erase:
      return {
          "bmRequestType=0x40 bRequest=0x92 wValue=0x0000 wIndex=0x0000 "
          "wLength=0",
          "IOCTL_FT_ERASE_EE (0x222088) in null out null", "Ok, 0 bytes", ""};
    case RequestKind::WriteWord:
      std::snprintf(setup, sizeof setup,
                    "bmRequestType=0x40 bRequest=0x91 wValue=0x%04x "
                    "wIndex=0x%04x wLength=0",
                    request.value, index);
      return {setup,
              "IOCTL_FT_WRITE_EE (0x222084) in [" + Hex(request.index) + " " +
                  Hex(request.value) + "] out 4 bytes",
              "Ok, 0 bytes", ""};
    default: {
      std::snprintf(setup, sizeof setup,
                    "bmRequestType=0xc0 bRequest=0x90 wValue=0x0000 "
                    "wIndex=0x%04x wLength=2",
                    index);
      const std::string word =
          Hex(reprogram_run::ExpectedWords()[request.index]);
      return {setup,
              "IOCTL_FT_READ_EE (0x222080) in [" + Hex(request.index) +
                  " 00 00] out 2 bytes",
              "Ok, 2 bytes [" + word + "]", ", out [" + word + "]"};
    }
  }
}

// How one request of a run ended, where it did not go well.
struct Failed {
  std::string host;    // the host's outcome
  std::string driver;  // the error code the driver returned
};

const Failed kStalled = {"Stall", "ERROR_GEN_FAILURE (31)"};
const Failed kTimedOut = {"Timeout", "ERROR_SEM_TIMEOUT (121)"};
const Failed kRefused = {"Timeout, not sent (ended before)",
                         "ERROR_SEM_TIMEOUT (121)"};

struct LogCase {
  std::string name;
  std::function<void(VirtualBus&, EmulatedFtChip&)> fault;
  int requests;                     // the run's requests
  std::map<int, Failed> failures;   // by the request's place in the run
  bool ended_before_close = false;  // the connection had ended by then
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

// The driver's own requests: the write unlock before the first write, and
// the latency timer set back at the close; the host's line, then the
// driver's, which names the step.
void AddLatencyLines(std::vector<LoggedLine>& lines, const std::string& step,
                     const std::string& setup, const std::string& answer) {
  lines.push_back({"virtual: " + setup + " -> " + answer});
  lines.push_back({"driver: " + step + " -> " + setup + " -> " + answer});
}

const std::string kGetLatency =
    "bmRequestType=0xc0 bRequest=0x0a wValue=0x0000 wIndex=0x0000 wLength=1";

void AddUnlockLines(std::vector<LoggedLine>& lines) {
  AddLatencyLines(lines, "write unlock: read the latency timer", kGetLatency,
                  "Ok, 1 bytes [10]");
  AddLatencyLines(lines, "write unlock: set the latency timer to 0x77",
                  "bmRequestType=0x40 bRequest=0x09 wValue=0x0077 "
                  "wIndex=0x0000 wLength=0",
                  "Ok, 0 bytes");
  AddLatencyLines(lines, "write unlock: read the latency timer back",
                  kGetLatency, "Ok, 1 bytes [77]");
}

void AddSetBackLines(std::vector<LoggedLine>& lines, bool ended) {
  const std::string setup =
      "bmRequestType=0x40 bRequest=0x09 wValue=0x0010 wIndex=0x0000 wLength=0";
  const std::string step = "CloseHandle: set the latency timer back";
  if (!ended) {
    AddLatencyLines(lines, step, setup, "Ok, 0 bytes");
    return;
  }
  lines.push_back({"virtual: " + setup + " -> " + kRefused.host});
  lines.push_back({"driver: " + step + " -> " + setup + " -> Timeout"});
}

std::vector<LoggedLine> ExpectedLines(const LogCase& c) {
  std::vector<LoggedLine> lines;
  const std::vector<Request> requests = reprogram_run::RunRequests(c.requests);
  for (int i = 0; i < c.requests; ++i) {
    if (i == reprogram_run::kThroughErase) AddUnlockLines(lines);
    const RequestLines expected = LinesOf(requests[i]);
    const auto failed = c.failures.find(i);
    const bool ok = failed == c.failures.end();
    lines.push_back({"virtual: " + expected.setup + " -> " +
                     (ok ? expected.answer : failed->second.host)});
    lines.push_back(
        {"driver: " + expected.driver_request + " -> " + expected.setup +
         " -> " +
         (ok ? "ERROR_SUCCESS (0)" + expected.out : failed->second.driver)});
  }
  if (c.requests > reprogram_run::kThroughErase) {
    AddSetBackLines(lines, c.ended_before_close);
  }
  return lines;
}

std::vector<LogCase> LogCases() {
  using reprogram_run::kThroughErase;
  using reprogram_run::kThroughWrites;
  using reprogram_run::kWholeRun;
  LogCase silent = {
      "SilentFromTheWriteOfWord10",
      [](VirtualBus& bus, EmulatedFtChip&) {
        bus.NeverAnswer(
            kPath, reprogram_run::TransfersThrough(kThroughErase + 10) + 1);
      },
      kThroughWrites,
      {{kThroughErase + 10, kTimedOut}},
      true};
  for (int i = kThroughErase + 11; i < kThroughWrites; ++i) {
    silent.failures[i] = kRefused;
  }
  return {
      {"WholeRun", [](VirtualBus&, EmulatedFtChip&) {}, kWholeRun, {}},
      {"EraseRejected",
       [](VirtualBus&, EmulatedFtChip& chip) {
         chip.FailRequest(RequestKind::Erase, 1);
       },
       kThroughErase,
       {{0, kStalled}}},
      {"WriteOfWord10Rejected",
       [](VirtualBus&, EmulatedFtChip& chip) {
         chip.FailRequest(RequestKind::WriteWord, 11);
       },
       kThroughWrites,
       {{kThroughErase + 10, kStalled}}},
      {"ReadOfWord5Fails",
       [](VirtualBus&, EmulatedFtChip& chip) {
         chip.FailRequest(RequestKind::ReadWord, 6);
       },
       kWholeRun,
       {{kThroughWrites + 5, kStalled}}},
      silent,
  };
}

class RequestLogRunTest : public VirtualBusTest,
                          public ::testing::WithParamInterface<LogCase> {};

TEST_P(RequestLogRunTest, EachRequestLogsTheHostsLineThenTheDrivers) {
  const LogCase& c = GetParam();
  auto chip = reprogram_run::PlugFactoryConverter(bus_, kPath);
  c.fault(bus_, *chip);
  std::vector<std::string> logged;
  {
    const usbhost::ScopedRequestLog log(
        [&](std::string_view line) { logged.emplace_back(line); });
    reprogram_run::RunReprogram();
  }

  // Each ends in its time, which is not compared.
  std::vector<LoggedLine> lines;
  for (const std::string& line : logged) {
    EXPECT_NE(WithoutTime(line), line) << "no time at its end: " << line;
    lines.push_back({WithoutTime(line)});
  }
  EXPECT_EQ(lines, ExpectedLines(c));
}

INSTANTIATE_TEST_SUITE_P(Runs, RequestLogRunTest,
                         ::testing::ValuesIn(LogCases()),
                         [](const auto& info) { return info.param.name; });

// Requests the driver refuses before anything goes to the device: its line
// says so in place of a setup packet.
struct RefusedCase {
  const char* name;
  DWORD code;
  DWORD in_size;
  DWORD out_size;
  std::string line;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedRequestLogTest
    : public VirtualBusTest,
      public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRequestLogTest, LogsNoRequestAndTheError) {
  const RefusedCase& c = GetParam();
  const auto chip = reprogram_run::PlugFactoryConverter(bus_, kPath);
  const HANDLE device = CreateFileA(kPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  std::uint8_t in[4] = {0x05, 0x00, 0x00, 0x00};
  std::uint8_t out[4] = {};
  DWORD returned = 0;
  std::vector<std::string> logged;
  {
    const usbhost::ScopedRequestLog log(
        [&](std::string_view line) { logged.emplace_back(line); });
    EXPECT_FALSE(DeviceIoControl(device, c.code, in, c.in_size, out, c.out_size,
                                 &returned, nullptr));
  }
  EXPECT_TRUE(CloseHandle(device));

  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(WithoutTime(logged[0]), c.line);
  EXPECT_TRUE(chip->Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedRequestLogTest,
    ::testing::Values(
        RefusedCase{"ShortIndex", IOCTL_FT_READ_EE, 2, 2,
                    "driver: IOCTL_FT_READ_EE (0x222080) in [05 00] out 2 "
                    "bytes -> no request -> ERROR_INVALID_PARAMETER (87)"},
        RefusedCase{"UnknownCode", 0x222090, 4, 4,
                    "driver: unknown request (0x222090) in [05 00 00 00] out "
                    "4 bytes -> no request -> ERROR_INVALID_FUNCTION (1)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Off, the log writes nowhere: not to a sink that was taken out again, and
// not to the standard streams.
TEST_F(VirtualBusTest, RunWithTheLogOffWritesNothing) {
  reprogram_run::PlugFactoryConverter(bus_, kPath);
  std::vector<std::string> logged;
  const usbhost::RequestLogSink previous = usbhost::InstallRequestLog(
      [&](std::string_view line) { logged.emplace_back(line); });
  usbhost::InstallRequestLog(previous);

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const reprogram_run::Outcome run = reprogram_run::RunReprogram();
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_TRUE(run.result);
  EXPECT_FALSE(usbhost::RequestLogOn());
  EXPECT_TRUE(logged.empty());
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

}  // namespace

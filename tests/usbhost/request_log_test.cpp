// SPDX-License-Identifier: MIT
// The switch by which the window programs turn the request log on: the
// environment variable's value, and where the log then goes.
#include "request_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct SwitchCase {
  const char* name;
  std::optional<std::string> value;  // nullopt: the variable is not set
  bool on;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class RequestLogSwitchTest : public ::testing::TestWithParam<SwitchCase> {
 protected:
  void TearDown() override { unsetenv(usbhost::kDebugVariable); }
};

TEST_P(RequestLogSwitchTest, TheVariableTurnsTheLogOnToStandardError) {
  const SwitchCase& c = GetParam();
  unsetenv(usbhost::kDebugVariable);
  if (c.value) setenv(usbhost::kDebugVariable, c.value->c_str(), 1);

  const usbhost::RequestLogSink sink = usbhost::RequestLogFromEnvironment();

  ASSERT_EQ(static_cast<bool>(sink), c.on);
  if (!sink) return;
  ::testing::internal::CaptureStderr();
  sink("driver: a line");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "driver: a line\n");
}

INSTANTIATE_TEST_SUITE_P(
    Values, RequestLogSwitchTest,
    ::testing::Values(SwitchCase{"Unset", std::nullopt, false},
                      SwitchCase{"Empty", "", false},
                      SwitchCase{"Zero", "0", false},
                      SwitchCase{"One", "1", true},
                      SwitchCase{"Word", "yes", true},
                      SwitchCase{"ZeroAndMore", "00", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

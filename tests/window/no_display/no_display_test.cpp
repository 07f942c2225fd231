// SPDX-License-Identifier: MIT
// The window programs started with no display to show a window on: one
// line that says so and what to run instead, and exit status 1.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/process_run.h"

namespace {

struct ProgramCase {
  const char* name;
  const char* binary;
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class NoDisplayTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(NoDisplayTest, SaysSoInOneLineAndExitsWithOne) {
  const std::string binary = GetParam().binary;
  // Every variable by which the toolkit could find a display, unset.
  const ProcessRun run = RunCommand(
      "env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY " + binary);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.lines,
            std::vector<std::string>{
                binary + ": no display to show the window on; on a desktop try "
                         "lumovar710-reprogrammer-demo, or here "
                         "'lumovar710 --simulate program'"});
}

INSTANTIATE_TEST_SUITE_P(Programs, NoDisplayTest,
                         testing::Values(ProgramCase{"Reprogrammer",
                                                     REPROGRAMMER_BINARY},
                                         ProgramCase{"Demo", DEMO_BINARY}),
                         [](const testing::TestParamInfo<ProgramCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

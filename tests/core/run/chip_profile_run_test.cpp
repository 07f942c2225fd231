// SPDX-License-Identifier: MIT
// A whole run on each kind of chip sold with the default identity, on the
// virtual bus: the outcome, the conversation with the chip (the driver's
// latency timer requests around the core's), what the chip holds, and the
// latency timer back where it was.
#include <gtest/gtest.h>

#include <string>

#include "support/profile_runs.h"
#include "support/reprogram_run.h"
#include "support/usb_device_path.h"
#include "support/virtual_bus_fixture.h"

namespace {

using reprogram_run::ProfileRun;

const std::string kConverter = ConverterPath("ft000001");

class ChipProfileRunTest : public VirtualBusTest,
                           public ::testing::WithParamInterface<ProfileRun> {};

TEST_P(ChipProfileRunTest, EndsAsTheChipImpliesAndSetsTheLatencyBack) {
  const ProfileRun& c = GetParam();
  const auto chip = bus_.Plug(kConverter, c.profile);
  reprogram_run::Prepare(*chip, c);
  const auto past_before = reprogram_run::WordsPastTheImage(*chip);
  chip->ClearRequests();

  const reprogram_run::Outcome run = reprogram_run::RunReprogram();

  EXPECT_EQ(run.text, c.text);
  EXPECT_EQ(run.result, c.report.Succeeded());
  EXPECT_EQ(run.report, c.report);
  EXPECT_EQ(reprogram_run::Recorded(*chip), c.requests);
  EXPECT_EQ(chip->Contents(), c.eeprom_afterwards);
  EXPECT_EQ(chip->LatencyTimer(), c.old_latency);
  EXPECT_EQ(reprogram_run::WordsPastTheImage(*chip), past_before);
  EXPECT_EQ(bus_.OpenCount(kConverter), bus_.CloseCount(kConverter));
}

INSTANTIATE_TEST_SUITE_P(Profiles, ChipProfileRunTest,
                         ::testing::ValuesIn(reprogram_run::ProfileRuns()),
                         [](const auto& info) { return info.param.name; });

}  // namespace

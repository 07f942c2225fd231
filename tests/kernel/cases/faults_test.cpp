// SPDX-License-Identifier: MIT
// A converter that fails mid-run, with the kernel between it and the
// companion: a stall at each step, a converter that stops answering, and
// one unplugged mid-run each reach the user as the step, the cause and the
// outcome, and nothing more is sent after a converter that went silent or
// away.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "installed_companion.h"
#include "kernel_bed.h"
#include "kernel_test.h"
#include "support/reprogram_run.h"

namespace kernel_bed {
namespace {

using reprogram_run::Request;
using virtual_converter::EmulatedFtChip;
using virtual_converter::RequestKind;

// The fault's request, counted from the run's start: the chip counts over
// its life, which began with the kernel's own requests at the plug.
int Nth(const EmulatedFtChip& chip, RequestKind kind, int in_the_run) {
  const auto requests = chip.Requests();
  return in_the_run + static_cast<int>(std::count_if(
                          requests.begin(), requests.end(),
                          [kind](const auto& r) { return r.kind == kind; }));
}

struct FaultCase {
  const char* name;
  std::function<void(const Exported&)> inject;
  std::string cause;
  std::string outcome;
  // What reached the chip: the run's requests up to the fault, with the
  // driver's around them.
  std::vector<Request> requests;
  // The converter never answered the fault's request, so nothing may be
  // sent after it.
  bool cut_off = false;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

std::vector<FaultCase> FaultCases() {
  using reprogram_run::RunRequests;
  using reprogram_run::SeenByChip;
  const std::string prefix = "lumovar710: the converter ";
  // A converter that went silent or away gets its latency timer back no
  // more: the connection ended before the close.
  const reprogram_run::DriverAround no_set_back = {.set_back = false};
  return {
      {"StallAtTheErase",
       [](const Exported& e) {
         e.chip->FailRequest(RequestKind::Erase,
                             Nth(*e.chip, RequestKind::Erase, 1));
       },
       prefix + "rejected the erase (pipe stall)", "FAILED TO ERASE DEVICE",
       RunRequests(reprogram_run::kThroughErase)},
      {"StallAtAWrite",
       [](const Exported& e) {
         e.chip->FailRequest(RequestKind::WriteWord,
                             Nth(*e.chip, RequestKind::WriteWord, 11));
       },
       prefix + "rejected the write of word 10 (pipe stall)",
       "FAILED TO WRITE DEVICE",
       SeenByChip(RunRequests(reprogram_run::kThroughWrites))},
      {"StallAtAReadBack",
       [](const Exported& e) {
         e.chip->FailRequest(RequestKind::ReadWord,
                             Nth(*e.chip, RequestKind::ReadWord, 6));
       },
       prefix + "rejected the read-back of word 5 (pipe stall)",
       "FAILED TO WRITE DEVICE", SeenByChip(RunRequests())},
      {"SilentFromAWrite",
       [](const Exported& e) {
         TheBed().Server().SilentFrom(e.busid, RequestKind::WriteWord,
                                      Nth(*e.chip, RequestKind::WriteWord, 20));
       },
       prefix + "stopped answering at the write of word 19 (timed out)",
       "FAILED TO WRITE DEVICE", SeenByChip(RunRequests(1 + 19), no_set_back),
       true},
      {"UnpluggedAtAWrite",
       [](const Exported& e) {
         TheBed().Server().UnplugAt(e.busid, RequestKind::WriteWord,
                                    Nth(*e.chip, RequestKind::WriteWord, 20));
       },
       prefix + "was unplugged during the run, at the write of word 19",
       "FAILED TO WRITE DEVICE", SeenByChip(RunRequests(1 + 19), no_set_back),
       true},
  };
}

class FaultThroughKernelTest : public KernelTestWithParam<FaultCase> {};

TEST_P(FaultThroughKernelTest, EndsWithTheStepTheCauseAndTheOutcome) {
  const FaultCase& c = GetParam();
  const Exported exported = TheBed().AddChip(
      virtual_converter::ChipProfile::FT232BM, reprogram_run::FactoryWords());
  const Plugged converter = TheBed().Plug(exported.busid);
  c.inject(exported);
  exported.chip->ClearRequests();

  const ProcessRun run = Companion("program --no-backup");

  EXPECT_EQ(run.status, 1) << run.out;
  ASSERT_GE(run.lines.size(), 2u) << run.out;
  EXPECT_EQ(run.lines[run.lines.size() - 2], c.cause) << run.out;
  EXPECT_EQ(run.LastLine(), c.outcome) << run.out;
  EXPECT_EQ(reprogram_run::Recorded(*exported.chip), c.requests);
  if (c.cut_off) {
    // The one request left unanswered is the last the converter met.
    const auto log = TheBed().Server().ControlLog(exported.busid);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().outcome, usbip_converter::ControlOutcome::Answered);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const usbip_converter::ControlRecord& r) {
                              return r.outcome !=
                                     usbip_converter::ControlOutcome::Answered;
                            }),
              1);
  }

  TheBed().Unplug(converter);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultThroughKernelTest,
                         ::testing::ValuesIn(FaultCases()),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kernel_bed

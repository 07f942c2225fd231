// SPDX-License-Identifier: MIT
// Each outcome's text, exactly as the user must see it: written out here so
// that a changed letter, blank or case shows. The run cannot reach the port
// name prefix outcome with its own strings, so this is where its text is
// checked.
#include "run_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lumovar::Outcome;

TEST(OutcomeTextTest, EachOutcomeHasItsExactText) {
  const struct {
    Outcome outcome;
    std::string text;
  } kTexts[] = {
      {Outcome::NotFound, "FAILED TO FIND DEVICE"},
      {Outcome::NotOpened, "FAILED TO OPEN DEVICE"},
      {Outcome::PrefixTooLong, "Port Name Prefix is too long"},
      {Outcome::EraseFailed, "FAILED TO ERASE DEVICE"},
      {Outcome::WriteFailed, "FAILED TO WRITE DEVICE"},
      {Outcome::VerifyFailed, "FAILED TO WRITE DEVICE"},
      {Outcome::Reprogrammed, "DEVICE REPROGRAMMED WITH LUMOVAR710 PID "},
      {Outcome::ReadFailed, "FAILED TO READ DEVICE"},
      {Outcome::Read, "DEVICE READ"},
      {Outcome::Matches, "DEVICE MATCHES THE IMAGE"},
      {Outcome::Differs, "DEVICE DIFFERS FROM THE IMAGE"},
  };
  for (const auto& entry : kTexts) {
    SCOPED_TRACE(entry.text);
    EXPECT_EQ(lumovar::OutcomeText(entry.outcome), entry.text);
  }
}

// What the companion's exit status follows: a read or an equal comparison
// is a success, a difference is not.
TEST(OutcomeTextTest, OnlyTheEndsThatDidWhatWasAskedSucceed) {
  for (const Outcome outcome :
       {Outcome::Reprogrammed, Outcome::Read, Outcome::Matches}) {
    lumovar::RunReport report;
    report.outcome = outcome;
    EXPECT_TRUE(report.Succeeded()) << lumovar::OutcomeText(outcome);
  }
  for (const Outcome outcome :
       {Outcome::NotFound, Outcome::NotOpened, Outcome::PrefixTooLong,
        Outcome::EraseFailed, Outcome::WriteFailed, Outcome::VerifyFailed,
        Outcome::ReadFailed, Outcome::Differs}) {
    lumovar::RunReport report;
    report.outcome = outcome;
    EXPECT_FALSE(report.Succeeded()) << lumovar::OutcomeText(outcome);
  }
}

}  // namespace

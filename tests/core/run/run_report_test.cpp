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
  };
  for (const auto& entry : kTexts) {
    SCOPED_TRACE(entry.text);
    EXPECT_EQ(lumovar::OutcomeText(entry.outcome), entry.text);
  }
}

}  // namespace

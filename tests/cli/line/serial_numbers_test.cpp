// SPDX-License-Identifier: MIT
// Serial templates as a user types them: which are taken, what follows each
// number, and which fit in the converter's image.
#include "serial_numbers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One row for Parse. An accepted row is checked by its prefix and width, a refused one by its
// problem, and the width of a refused row is never looked at.
struct ParseCase {
  const char* name;
  std::string text;
  std::string prefix;  // empty: refused with `problem`
  // Counts the digits of the trailing number, leading zeros included: 6 for QV000001, but 2 for
  // A1B07, where the 1 belongs to the prefix.
  std::size_t width;
  std::string problem;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; without it a failing row would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class SerialParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SerialParseTest, TakesLettersThenANumber) {
  const ParseCase& c = GetParam();
  const cli::SerialResult parsed = cli::SerialNumber::Parse(c.text);
  // An empty prefix can stand for a refusal because a template with no letters is itself refused
  // (the NoLetters row), so no accepted row needs one.
  if (c.prefix.empty()) {
    // The streamed text is evaluated only when the check fails, which is when there is a serial to
    // dereference.
    EXPECT_FALSE(parsed.serial) << parsed.serial->Text();
    EXPECT_EQ(parsed.problem, c.problem);
    return;
  }
  // Must be an ASSERT: the lines below dereference the serial.
  ASSERT_TRUE(parsed.serial) << parsed.problem;
  EXPECT_EQ(parsed.serial->Text(), c.text);
  EXPECT_EQ(parsed.serial->Prefix(), c.prefix);
  EXPECT_EQ(parsed.serial->Width(), c.width);
}

const char kOnly[] = " may hold only the letters A-Z, a-z and digits 0-9";

// The NotAscii literals are split after \x9C because a hex escape takes in every hex digit that
// follows, so the 0001 would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Templates, SerialParseTest,
    ::testing::Values(
        ParseCase{"Usual", "QV000001", "QV", 6, ""},
        ParseCase{"OneEach", "x9", "x", 1, ""},
        ParseCase{"DigitsInThePrefix", "A1B07", "A1B", 2, ""},
        ParseCase{"Empty", "", "", 0, "the serial template is empty"},
        ParseCase{"NoNumber", "QV", "", 0,
                  "serial template 'QV' has no number at its end to count up"},
        ParseCase{"LetterAtTheEnd", "QV0001A", "", 0,
                  "serial template 'QV0001A' has no number at its end to "
                  "count up"},
        ParseCase{"NoLetters", "000001", "", 0,
                  "serial template '000001' has no letters before its "
                  "number"},
        ParseCase{"Dash", "QV-0001", "", 0,
                  std::string("serial template 'QV-0001'") + kOnly},
        ParseCase{"Blank", "QV 0001", "", 0,
                  std::string("serial template 'QV 0001'") + kOnly},
        ParseCase{"NotAscii",
                  "Q\xC3\x9C"
                  "0001",
                  "", 0,
                  std::string("serial template 'Q\xC3\x9C"
                              "0001'") +
                      kOnly}),
    [](const auto& info) { return std::string(info.param.name); });

struct NextCase {
  const char* name;
  const char* from;
  const char* next;  // null: `from` is the last
};

void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }

class SerialNextTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(SerialNextTest, CountsUpAtTheSameWidth) {
  const NextCase& c = GetParam();
  const cli::SerialResult from = cli::SerialNumber::Parse(c.from);
  ASSERT_TRUE(from.serial) << from.problem;

  // Next leaves its answer in a new result, so the old serial is still there to be compared below.
  const cli::SerialResult next = from.serial->Next();

  if (c.next) {
    ASSERT_TRUE(next.serial) << next.problem;
    EXPECT_EQ(next.serial->Text(), c.next);
    EXPECT_LT(*from.serial, *next.serial);
  } else {
    EXPECT_FALSE(next.serial) << next.serial->Text();
    // The digit count comes from the parsed width and the wording has no singular: Q9 expects "the
    // last with 1 digits".
    EXPECT_EQ(next.problem, "serial number '" + std::string(c.from) +
                                "' is the last with " +
                                std::to_string(from.serial->Width()) +
                                " digits: there is no next one");
  }
}

// A carry may use up leading zeros but never widen the number: 099999 becomes 100000, while 999999
// has no zero left to take.
INSTANTIATE_TEST_SUITE_P(
    Numbers, SerialNextTest,
    ::testing::Values(NextCase{"Plain", "QV000001", "QV000002"},
                      NextCase{"Carry", "QV000009", "QV000010"},
                      NextCase{"LongCarry", "QV099999", "QV100000"},
                      NextCase{"PrefixDigitsStay", "A1B19", "A1B20"},
                      NextCase{"OneDigit", "Q8", "Q9"},
                      NextCase{"LastOfOneDigit", "Q9", nullptr},
                      NextCase{"Last", "QV999999", nullptr},
                      // Not A2B00: the prefix never counts.
                      NextCase{"LastWithPrefixDigits", "A1B99", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

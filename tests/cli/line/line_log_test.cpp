// SPDX-License-Identifier: MIT
// A field of the line's CSV log as a spreadsheet reads it: text, never a
// formula, and one field, whatever it holds.
#include "line_log.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct FieldCase {
  const char* name;
  std::string text;
  std::string field;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class CsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldTest, IsTextToASpreadsheet) {
  EXPECT_EQ(cli::CsvField(GetParam().text), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFieldTest,
    ::testing::Values(
        FieldCase{"Plain", "QV000001", "QV000001"}, FieldCase{"Empty", "", ""},
        FieldCase{"Equals", "=cmd|'/c calc'!A0", "'=cmd|'/c calc'!A0"},
        FieldCase{"Plus", "+41", "'+41"}, FieldCase{"Minus", "-1+1", "'-1+1"},
        FieldCase{"At", "@SUM(A1)", "'@SUM(A1)"},
        FieldCase{"Tab", "\t=1", "'\t=1"},
        FieldCase{"CarriageReturn", "\r=1", "\"'\r=1\""},
        // Quoted after the quote mark, its own quotes doubled.
        FieldCase{"FormulaWithACommaAndQuote", "=A1,\"x\"",
                  "\"'=A1,\"\"x\"\"\""},
        FieldCase{"FormulaSignsInside", "a=1+2", "a=1+2"},
        FieldCase{"Comma", "a,b", "\"a,b\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

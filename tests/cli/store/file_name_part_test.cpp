// SPDX-License-Identifier: MIT
// A word from outside as part of one of the companion's file names.
#include "file_name_part.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Gives cli::FileNamePart one table row at a time and compares the result with the text the row
// expects; the rows cover characters that stay, bytes that turn into underscores and the cut after
// 32.
struct PartCase {
  const char* name;
  std::string text;
  std::string part;
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class FileNamePartTest : public ::testing::TestWithParam<PartCase> {};

TEST_P(FileNamePartTest, HoldsOnlyTheSafeLetters) {
  EXPECT_EQ(cli::FileNamePart(GetParam().text), GetParam().part);
}

// Replacement goes byte by byte: the two UTF-8 bytes in NotAscii give two underscores, and the
// second ':' and the '$' in StreamAndDrive give one each.
INSTANTIATE_TEST_SUITE_P(
    Parts, FileNamePartTest,
    ::testing::Values(
        PartCase{"Serial", "A9C4E2F1", "A9C4E2F1"},
        PartCase{"Place", "1-1.4_x", "1-1.4_x"},
        PartCase{"Folders", "../a/b\\c", ".._a_b_c"},
        PartCase{"StreamAndDrive", "C:x:$DATA", "C_x__DATA"},
        PartCase{"Controls", "a\x1b[2J\n", "a__2J_"},
        PartCase{"NotAscii", "Jos\xc3\xa9", "Jos__"},
        PartCase{"ThirtyTwo", std::string(32, 'a'), std::string(32, 'a')},
        PartCase{"ThirtyThree", std::string(33, 'a'), std::string(32, 'a')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

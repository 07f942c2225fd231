// SPDX-License-Identifier: MIT
// Text from outside on the terminal: every control character written out,
// every letter kept.
#include "terminal_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TextCase {
  const char* name;
  std::string text;
  std::string shown;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TerminalTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TerminalTextTest, WritesOutEveryControl) {
  EXPECT_EQ(cli::TerminalText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TerminalTextTest,
    ::testing::Values(
        TextCase{"Plain", "QV000001 /dev/x 'a' \\u001b",
                 "QV000001 /dev/x 'a' \\u001b"},
        TextCase{"ClearScreen", "x\x1b[2J", "x\\x1b[2J"},
        TextCase{"TitleAndBell", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        TextCase{"LineEnds", "a\r\nb\tc", "a\\x0d\\x0ab\\x09c"},
        TextCase{"NulAndDelete", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        // CSI as UTF-8 and as a lone byte (Latin-1 terminals).
        TextCase{"C1AsUtf8",
                 "\xc2\x9b"
                 "2J",
                 "\\xc2\\x9b2J"},
        TextCase{"C1AsALoneByte",
                 "\x9b"
                 "2J",
                 "\\x9b2J"},
        TextCase{"LastC1", "\xc2\x9f", "\\xc2\\x9f"},
        // ESC spelled in three bytes, for a lax decoder.
        TextCase{"OverlongEscape", "\xe0\x80\x9b", "\\xe0\\x80\\x9b"},
        TextCase{"CutShort", "ab\xc3", "ab\\xc3"},
        TextCase{"Letters",
                 "Jos\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x94\x8c",
                 "Jos\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x94\x8c"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

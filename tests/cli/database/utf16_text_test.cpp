// SPDX-License-Identifier: MIT
// Text to and from ODBC's wide calls: letters of every plane kept, and what
// is not text (bytes that are not UTF-8, NUL, a lone surrogate) turned into
// U+FFFD rather than passed on or cut.
#include "utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Utf16FromUtf8Test : public ::testing::TestWithParam<Case> {};

TEST_P(Utf16FromUtf8Test, KeepsTextAndReplacesTheRest) {
  EXPECT_EQ(cli::Utf16FromUtf8(GetParam().utf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16FromUtf8Test,
    ::testing::Values(
        Case{"Ascii", "QV000001", u"QV000001"},
        Case{"TwoAndThreeBytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        Case{"AnotherPlane", "\xF0\x9F\x94\x8C", u"\U0001F50C"},
        Case{"Nul", std::string("a\0b", 3), u"a\uFFFDb"},
        Case{"LoneContinuation", "a\x80z", u"a\uFFFDz"},
        Case{"CutShort", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        Case{"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        Case{"PastTheLastPlane", "\xF4\x90\x80\x80",
             u"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8FromUtf16, PairsJoinAndALoneSurrogateIsReplaced) {
  EXPECT_EQ(cli::Utf8FromUtf16(u"\U0001F50C\u00E9"),
            "\xF0\x9F\x94\x8C\xC3\xA9");
  const std::u16string lone = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
  EXPECT_EQ(cli::Utf8FromUtf16(lone),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

}  // namespace

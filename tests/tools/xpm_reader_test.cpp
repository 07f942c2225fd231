// SPDX-License-Identifier: MIT
#include "xpm_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using lumovar::tools::ReadXpm;
using lumovar::tools::XpmColour;

// What ReadXpm throws for the text, or "" if it throws nothing.
std::string ErrorOf(const std::string& text) {
  // Only a runtime_error counts as a refusal; an exception of another type escapes and fails the
  // test.
  try {
    ReadXpm(text);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(ReadXpmTest, ReadsColoursRowByRowSkippingComments) {
  // Two characters a pixel; quotes and "//" inside comments are not strings;
  // a "s" key before "c" and a lower-case none are XPM too.
  const std::string text = R"(/* XPM */
/* "9 9 9 9" */
static const char *const x_xpm[] = {
// "1 1 1 1",
"3 2 3 2 0 0",
"   s background c none",
"#a c #FFFF55",
"\"\\ c #0000aa",
/* pixels "  " */
"#a  \"\\",
"\"\\#a#a"
};
)";
  // The values line gives width 3, height 2, three colours and two characters a pixel, then a
  // hotspot. The first two characters of a colour line are its key, so the transparent one is two
  // spaces, and the escaped one is a quote and a backslash.
  const auto image = ReadXpm(text);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  // The first row splits into "#a", two spaces and the escaped key: yellow, transparent, blue. The
  // second is the escaped key and "#a" twice.
  const std::vector<XpmColour> expected{0xFFFF55, std::nullopt, 0x0000AA,
                                        0x0000AA, 0xFFFF55,     0xFFFF55};
  EXPECT_EQ(image.pixels, expected);
}

TEST(ReadXpmTest, RejectsWhatItCannotReadSayingWhy) {
  struct Case {
    const char* name;
    std::string text;
    // A part of the message is enough, so the wording around it may change.
    std::string error;
  };
  // MissingRow needs 4 strings: one values line, one colour and two rows. It has only one row,
  // hence 3.
  const Case cases[] = {
      {"NoStrings", "/* XPM */ static char* x[] = {};", "no XPM strings"},
      {"UnterminatedString", "\"1 1 1 1\",\n\"a c None\n\"a\"",
       "unterminated string"},
      {"UnterminatedComment", "\"1 1 1 1\" /* ", "unterminated comment"},
      {"BadValues", "\"1 x 1 1\" \"a c None\" \"a\"",
       "bad values line \"1 x 1 1\""},
      {"ZeroWidth", "\"0 1 1 1\" \"a c None\" \"\"", "bad values line"},
      {"MissingRow", "\"1 2 1 1\" \"a c None\" \"a\"", "3 strings, not the 4"},
      {"ShortRow", "\"2 1 1 1\" \"a c None\" \"a\"",
       "pixel row 0 has 1 characters, not 2"},
      {"UndefinedKey", "\"1 1 1 1\" \"a c None\" \"b\"", "undefined key \"b\""},
      {"KeyDefinedTwice", "\"1 1 2 1\" \"a c None\" \"a c #000000\" \"a\"",
       "pixel key \"a\" defined twice"},
      {"NamedColour", "\"1 1 1 1\" \"a c red\" \"a\"",
       "unsupported colour \"red\""},
      {"ShortHexColour", "\"1 1 1 1\" \"a c #FFF\" \"a\"",
       "unsupported colour \"#FFF\""},
      {"NoColourKey", "\"1 1 1 1\" \"a m white\" \"a\"",
       "no colour (c) for key \"a\""},
      {"OddPairs", "\"1 1 1 1\" \"a c\" \"a\"", "malformed colour line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // If nothing is thrown, ErrorOf gives "", in which no expected text is found, so wrongly
    // accepted input fails too.
    EXPECT_NE(ErrorOf(c.text).find(c.error), std::string::npos)
        << ErrorOf(c.text);
  }
}

}  // namespace

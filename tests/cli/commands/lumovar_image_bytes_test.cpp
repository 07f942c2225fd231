// SPDX-License-Identifier: MIT
// The one answer to a serial number that does not fit beside the rest of
// the identity, which program, image, verify and the production line give.
#include "lumovar_image_bytes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ft_e2_data.h"
#include "string_table.h"

namespace {

struct FitCase {
  const char* name;
  std::string text;
  bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class SerialFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(SerialFitTest, TwentyCharactersFit) {
  const FitCase& c = GetParam();
  EepromImage image{};

  const std::string problem = cli::LumovarImageBytes(c.text, image);

  if (c.fits) {
    EXPECT_EQ(problem, "");
    EXPECT_EQ(StringInImage(image.data(), 2), c.text);
  } else {
    EXPECT_EQ(problem, "serial number '" + c.text + "' (" +
                           std::to_string(c.text.size()) +
                           " characters) is too long for the converter's "
                           "image");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, SerialFitTest,
    ::testing::Values(
        FitCase{"Short", "Q1", true}, FitCase{"TheDefault", "QV000001", true},
        FitCase{"Twenty", "QV" + std::string(18, '0'), true},
        FitCase{"TwentyOne", "QV" + std::string(19, '0'), false},
        FitCase{"Long", "QV" + std::string(60, '0'), false},
        // Past the image's 128 bytes, past what a length byte
        // holds, and where that byte wraps to 0 and to 2.
        FitCase{"SixtyThree", "QV" + std::string(61, '0'), false},
        FitCase{"OneHundredTwentySix", "QV" + std::string(124, '0'), false},
        FitCase{"OneHundredTwentySeven", "QV" + std::string(125, '0'), false},
        FitCase{"OneHundredTwentyEight", "QV" + std::string(126, '0'), false},
        FitCase{"TwoHundred", "QV" + std::string(198, '0'), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

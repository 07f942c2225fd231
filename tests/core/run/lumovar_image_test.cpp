// SPDX-License-Identifier: MIT
#include "lumovar_image.h"

#include <gtest/gtest.h>

#include <string>

#include "support/image_bytes.h"
#include "support/lumovar_expected_image.h"

namespace {

TEST(LumovarImageTest, LaysOutTheExactBytesThatARunWrites) {
  TFtE2Data data("");
  ASSERT_TRUE(lumovar::LayOutImage(data));
  EXPECT_EQ(Slice(data.Image, 0, 128), ExpectedImage());
  EXPECT_EQ(Slice(data.Image, 128, 256), Bytes(128, 0));
  EXPECT_EQ(data.StringOffsets[0], 20);
  EXPECT_EQ(data.StringOffsets[1], 30);
  EXPECT_EQ(data.StringOffsets[2], 80);
  EXPECT_EQ(data.Checksum, 0x7612);
  EXPECT_EQ(ReferenceChecksum(data.Image), 0x7612);
}

// Serial numbers of a production line: each one lands whole, or the layout
// says it does not fit (never an image with the number cut or left out).
struct SerialCase {
  const char* serial;
  bool fits;
};

class LumovarSerialTest : public ::testing::TestWithParam<SerialCase> {};

TEST_P(LumovarSerialTest, StoresTheWholeNumberOrRefuses) {
  const SerialCase& c = GetParam();
  TFtE2Data data("");
  ASSERT_EQ(lumovar::LayOutImage(data, c.serial), c.fits);
  if (!c.fits) return;
  const std::string serial = c.serial;
  EXPECT_EQ(data.Image[kSerialLengthOffset], 2 + 2 * serial.size());
  for (std::size_t i = 0; i < serial.size(); ++i) {
    EXPECT_EQ(data.Image[82 + 2 * i], serial[i]) << i;
    EXPECT_EQ(data.Image[83 + 2 * i], 0) << i;
  }
  EXPECT_EQ(ReferenceChecksum(data.Image), data.Checksum);
  EXPECT_EQ(ImageWordAt(data.Image, 4), lumovar::kProductId);
}

// Serial at byte 80: 2 + 2n bytes, then the 2-byte prefix, all before 124.
INSTANTIATE_TEST_SUITE_P(
    Serials, LumovarSerialTest,
    ::testing::Values(SerialCase{"QV000001", true}, SerialCase{"Q", true},
                      SerialCase{"QV00000000000000001", true},
                      SerialCase{"QV000000000000000001", true},
                      SerialCase{"QV0000000000000000001", false},
                      SerialCase{"QV000000000000000000000000000001", false}));

}  // namespace

// SPDX-License-Identifier: MIT
#include "lumovar_image.h"

#include <gtest/gtest.h>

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

}  // namespace

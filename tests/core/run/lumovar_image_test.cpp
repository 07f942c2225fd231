// SPDX-License-Identifier: MIT
#include "lumovar_image.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/image_bytes.h"
#include "support/lumovar_expected_image.h"
#include "usb_identity.h"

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
  EXPECT_EQ(ImageChecksum(data.Image), 0x7612);
}

// Serial numbers of a production line: each one lands whole, or the layout
// says it does not fit (never an image with the number cut or left out).
struct SerialCase {
  std::string serial;
  bool fits;
};

// Names the case by its serial number instead of its bytes.
void PrintTo(const SerialCase& c, std::ostream* out) { *out << c.serial; }

class LumovarSerialTest : public ::testing::TestWithParam<SerialCase> {};

TEST_P(LumovarSerialTest, StoresTheWholeNumberOrRefuses) {
  const SerialCase& c = GetParam();
  TFtE2Data data("");
  ASSERT_EQ(lumovar::LayOutImage(data, c.serial.c_str()), c.fits);
  if (!c.fits) return;
  const std::string& serial = c.serial;
  EXPECT_EQ(data.Image[kSerialLengthOffset], 2 + 2 * serial.size());
  for (std::size_t i = 0; i < serial.size(); ++i) {
    EXPECT_EQ(data.Image[82 + 2 * i], serial[i]) << i;
    EXPECT_EQ(data.Image[83 + 2 * i], 0) << i;
  }
  EXPECT_EQ(ImageChecksum(data.Image), data.Checksum);
  EXPECT_EQ(ImageWordAt(data.Image, 4), kLumovarProductId);
}

// Serial at byte 80: 2 + 2n bytes, then the 2-byte prefix, all before 124.
INSTANTIATE_TEST_SUITE_P(
    Serials, LumovarSerialTest,
    ::testing::Values(SerialCase{"QV000001", true}, SerialCase{"Q", true},
                      SerialCase{"QV00000000000000001", true},
                      SerialCase{"QV000000000000000001", true},
                      SerialCase{"QV0000000000000000001", false},
                      SerialCase{"QV000000000000000000000000000001", false}),
    [](const auto& info) { return info.param.serial; });

// By length: 20 characters end at byte 122, leaving the prefix its 2 bytes.
// 62 and 63 are the last lengths whose descriptor (126, 128 bytes) is below
// and past the image's end; 126 the last whose length byte holds it (254);
// at 127 and 128 that byte wraps to 0 and 2, which once let an empty serial
// number through as if written; 200 is cut to 127 by a fixed buffer.
SerialCase SerialOfLength(std::size_t characters, bool fits) {
  return {"QV" + std::string(characters - 3, '0') + "1", fits};
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LumovarSerialTest,
    ::testing::Values(SerialOfLength(20, true), SerialOfLength(21, false),
                      SerialOfLength(62, false), SerialOfLength(63, false),
                      SerialOfLength(126, false), SerialOfLength(127, false),
                      SerialOfLength(128, false), SerialOfLength(200, false)),
    [](const auto& info) {
      return "Characters" + std::to_string(info.param.serial.size());
    });

}  // namespace

/*
 * Holds the image that LayOutImage builds against bytes spelled out here, and checks the string
 * offsets and checksum it records beside them.
 */
#include "app/lumovar_image.h"

#include <gtest/gtest.h>

#include "support/image_bytes.h"

namespace {

// The 128 bytes that a run writes, byte for byte.
Bytes ExpectedImage() {
  Bytes image = {0x00, 0x00, 0x03, 0x04, 0x70, 0xEC, 0x00, 0x02, 0xA0, 0x2D,
                 0x00, 0x00, 0x10, 0x01, 0x94, 0x0A, 0x9E, 0x32, 0xD0, 0x12};
  for (const char* text : {"FTDI", "LUMOVAR710 Converter    ", "QV000001"}) {
    const Bytes descriptor = DescriptorOf(text);
    image.insert(image.end(), descriptor.begin(), descriptor.end());
  }
  image.insert(image.end(), {0x02, 0x03});  // empty port name prefix
  image.resize(124, 0x00);                  // terminator word and padding
  // The last word is stored low byte first: 0x12, 0x76 is the checksum 0x7612 expected below.
  image.insert(image.end(), {0x01, 0x00, 0x12, 0x76});
  return image;
}

TEST(LumovarImageTest, LaysOutTheExactBytesThatARunWrites) {
  TFtE2Data data("");
  ASSERT_TRUE(lumovar::LayOutImage(data));
  EXPECT_EQ(Slice(data.Image, 0, 128), ExpectedImage());
  EXPECT_EQ(Slice(data.Image, 128, 256), Bytes(128, 0));
  EXPECT_EQ(data.StringOffsets[0], 20);
  // A descriptor takes two bytes plus two per character: 20 + 2 + 2 * 4 = 30, then 30 + 2 + 2 * 24
  // = 80.
  EXPECT_EQ(data.StringOffsets[1], 30);
  EXPECT_EQ(data.StringOffsets[2], 80);
  EXPECT_EQ(data.Checksum, 0x7612);
  EXPECT_EQ(ReferenceChecksum(data.Image), 0x7612);
}

}  // namespace

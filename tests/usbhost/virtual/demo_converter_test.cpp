// SPDX-License-Identifier: MIT
#include "demo_converter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ft_e2_data.h"
#include "support/eeprom_words.h"
#include "support/image_bytes.h"

namespace {

using virtual_converter::kDemoConverterPath;
using virtual_converter::kDemoFactoryImage;
using virtual_converter::MakeDemoConverter;

// The string whose descriptor pointer (offset | 0x80, length) sits at `word`.
std::string StringAt(const std::uint8_t* image, int word) {
  const int offset = image[2 * word] & 0x7F;
  const int length = image[2 * word + 1];
  std::string text;
  for (int i = offset + 2; i < offset + length; i += 2) {
    text += static_cast<char>(image[i]);
  }
  return text;
}

// The recorded factory image is what a converter of the default identity
// carries: a tool that checks IDs, strings and the checksum accepts it.
TEST(DemoConverter, FactoryImageIsAValidDefaultImage) {
  const EepromBytes bytes = ImageOfWords(kDemoFactoryImage);
  const std::uint8_t* image = bytes.data();
  EXPECT_EQ(WordAt(image, 1), 0x0403);
  EXPECT_EQ(WordAt(image, 2), 0x6001);
  EXPECT_EQ(image[9], 90 / 2);  // max power, in 2 mA units
  EXPECT_EQ(StringAt(image, 7), "FTDI");
  EXPECT_EQ(StringAt(image, 8), "FT232R USB UART");
  EXPECT_EQ(StringAt(image, 9), "A9C4E2F1");
  // The recorded checksum word pins the core's checksum rule.
  EXPECT_EQ(ImageChecksum(image), 0x311D);
  EXPECT_EQ(WordAt(image, 63), 0x311D);
}

TEST(DemoConverter, PlugsOneConverterWithTheFactoryImage) {
  const auto demo = MakeDemoConverter();
  const usbhost::DeviceList present = demo->bus.PresentDevices();
  EXPECT_EQ(present.paths, std::vector<std::string>{kDemoConverterPath});
  EXPECT_EQ(demo->chip->Contents(), kDemoFactoryImage);
}

}  // namespace

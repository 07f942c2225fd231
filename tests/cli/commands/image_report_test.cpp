// SPDX-License-Identifier: MIT
// The decoded summary of an image, read against the run's image as the tests
// write it out, whole and with one byte spoiled.
#include "image_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "support/lumovar_expected_image.h"

namespace {

std::string Summary(const std::string& product, const std::string& checksum) {
  return "Vendor ID       0x0403\n"
         "Product ID      0xEC70\n"
         "Device release  0x0200\n"
         "Max. power      90 mA, bus powered, remote wake-up\n"
         "USB version     0x0110\n"
         "Manufacturer    \"FTDI\"\n"
         "Product         " +
         product +
         "\n"
         "Serial number   \"QV000001\"\n"
         "Checksum        " +
         checksum + "\n";
}

const std::string kProduct = "\"LUMOVAR710 Converter    \"";

struct ReportCase {
  const char* name;
  int offset;  // of the spoiled byte; -1: none
  std::uint8_t value;
  std::string product;
  std::string checksum;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class DescribeImageTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(DescribeImageTest, SaysWhatTheImageHolds) {
  const ReportCase& c = GetParam();
  Bytes image = ExpectedImage();
  if (c.offset >= 0) image[c.offset] = c.value;
  EepromImage bytes;
  ASSERT_EQ(image.size(), bytes.size());
  std::copy(image.begin(), image.end(), bytes.begin());
  EXPECT_EQ(cli::DescribeImage(bytes), Summary(c.product, c.checksum));
}

// The checksums that should be were worked out by hand from the rule (each
// of words 0 to 62 XORed in, then the sum turned one bit left): a flipped
// bit of word k moves 63 - k places left.
INSTANTIATE_TEST_SUITE_P(
    Images, DescribeImageTest,
    ::testing::Values(
        ReportCase{"TheRunsImage", -1, 0, kProduct, "0x7612 (correct)"},
        ReportCase{"FirstWordChanged", 0, 0x01, kProduct,
                   "0x7612 (wrong: should be 0xF612)"},
        ReportCase{"LastCheckedWordChanged", 125, 0x80, kProduct,
                   "0x7612 (wrong: should be 0x7613)"},
        ReportCase{"StoredChecksumChanged", 127, 0x00, kProduct,
                   "0x0012 (wrong: should be 0x7612)"},
        // The product's table entry points one word on, at no header.
        ReportCase{"ProductPointsAstray", 16, 0xA0, "(no valid descriptor)",
                   "0x7612 (wrong: should be 0x6912)"}),
    [](const auto& info) { return info.param.name; });

// A well-formed descriptor whose last character is the checksum word is
// none the chip can send: the summary shows no string rather than the
// checksum's bytes as text.
TEST(DescribeImageStringsTest, NoneOverTheChecksumWord) {
  Bytes image = ExpectedImage();
  const Bytes descriptor = DescriptorOf("ABCD");  // bytes 118 to 127
  std::copy(descriptor.begin(), descriptor.end(), image.begin() + 118);
  image[18] = 0x80 | 118;
  image[19] = static_cast<std::uint8_t>(descriptor.size());
  EepromImage bytes;
  std::copy(image.begin(), image.end(), bytes.begin());
  EXPECT_NE(cli::DescribeImage(bytes).find(
                "\nSerial number   (no valid descriptor)\n"),
            std::string::npos)
      << cli::DescribeImage(bytes);
}

}  // namespace

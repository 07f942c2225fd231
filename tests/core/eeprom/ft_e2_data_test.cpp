// SPDX-License-Identifier: MIT
#include "ft_e2_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/image_bytes.h"

namespace {

// Checks the EEPROM image that TFtE2Data lays out in memory, byte for byte and without a device.
// Most tests build an image with BuildPlain, apply one setter and then check two things: the bytes
// that should have changed, and that word 63 and the Checksum field still match the image. Refused
// input must leave the image and the checksum as they were. The 24 characters of this product
// name, behind the manufacturer FTDI, put the serial number descriptor at byte 80, and many
// expected offsets count on that.
constexpr char kProduct[] = "LUMOVAR710 Converter    ";

// All six flags are 0. A failing ASSERT_TRUE returns from this helper only, so the calling test
// goes on with an image that was not built.
void BuildPlain(TFtE2Data& data, const char* manufacturer, const char* product,
                const char* serial) {
  ASSERT_TRUE(
      data.Build(manufacturer, product, serial, 0, 0, 0, 0, 0, 0, 0x0110));
}

// Word 63 is compared with a sum computed afresh from the image, and the Checksum field with word
// 63, so a setter that updates only one of the two fails here.
void ExpectChecksumCurrent(const TFtE2Data& data) {
  EXPECT_EQ(WordAt(data.Image, 63), ImageChecksum(data.Image));
  EXPECT_EQ(data.Checksum, WordAt(data.Image, 63));
}

TEST(FtE2DataTest, NewObjectHoldsZeroImageAndPath) {
  TFtE2Data data("\\\\?\\usb#vid_0403&pid_6001#x");
  EXPECT_EQ(Bytes(data.Image, data.Image + kImageSize), Bytes(kImageSize, 0));
  EXPECT_EQ(data.Checksum, 0);
  EXPECT_STREQ(data.Path, "\\\\?\\usb#vid_0403&pid_6001#x");
  EXPECT_EQ(data.Handle, INVALID_HANDLE_VALUE);
}

TEST(FtE2DataTest, BuildWithTheProgramStringsLaysOutTheHeader) {
  TFtE2Data data("");
  BuildPlain(data, "FTDI", kProduct, "");
  // The last six bytes are three pairs, one for each string: 0x80 plus the descriptor's offset,
  // then its length. FTDI takes 2 + 4 * 2 = 10 bytes at 20, hence 94 0A; the product takes 2 + 24
  // * 2 = 50 bytes at 30, hence 9E 32; the empty serial number is a bare header of 2 bytes at 80,
  // hence D0 02. Bytes 12-13 are the USB version 0x0110, low byte first.
  EXPECT_EQ(
      Slice(data.Image, 0, 20),
      (Bytes{0x00, 0x00, 0x03, 0x04, 0x01, 0x60, 0x00, 0x02, 0xA0, 0x2D,
             0x00, 0x00, 0x10, 0x01, 0x94, 0x0A, 0x9E, 0x32, 0xD0, 0x02}));
  EXPECT_EQ(data.StringOffsets[0], 20);
  EXPECT_EQ(data.StringOffsets[1], 30);
  EXPECT_EQ(data.StringOffsets[2], 80);
  EXPECT_EQ(Slice(data.Image, 20, 30), DescriptorOf("FTDI"));
  EXPECT_EQ(Slice(data.Image, 30, 80), DescriptorOf(kProduct));
  // Two bare headers stand side by side: the empty serial number at 80 and the empty port name
  // prefix at 82.
  EXPECT_EQ(Slice(data.Image, 80, 86), (Bytes{0x02, 0x03, 0x02, 0x03, 0, 0}));
  EXPECT_EQ(Slice(data.Image, 86, 124), Bytes(38, 0));
  EXPECT_EQ(Slice(data.Image, 124, 126), (Bytes{0x01, 0x00}));
  EXPECT_EQ(Slice(data.Image, 128, 256), Bytes(128, 0));
  ExpectChecksumCurrent(data);
}

// Where the string area ends for a given total of characters.
struct LayoutCase {
  const char* name;
  std::string manufacturer, product, serial;
  Bytes table;                             // bytes 14-19
  int prefix_at;                           // -1: no prefix descriptor fits
  Bytes tail_118_to_128_without_checksum;  // bytes 118-125
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class BuildLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The descriptors must stand back to back from byte 20, so the loop finds each place from the
// sizes alone and not from the table. After the loop, `at` is the end of the serial number.
TEST_P(BuildLayoutTest, PlacesDescriptorsPrefixAndTerminator) {
  const LayoutCase& c = GetParam();
  TFtE2Data data("");
  BuildPlain(data, c.manufacturer.c_str(), c.product.c_str(), c.serial.c_str());
  EXPECT_EQ(Slice(data.Image, 14, 20), c.table);
  int at = 20;
  for (const std::string* text : {&c.manufacturer, &c.product, &c.serial}) {
    const Bytes expected = DescriptorOf(*text);
    EXPECT_EQ(Slice(data.Image, at, at + static_cast<int>(expected.size())),
              expected);
    at += static_cast<int>(expected.size());
  }
  // With -1 there is no place to check; the comparison of the tail then shows that no prefix was
  // squeezed in.
  if (c.prefix_at >= 0) {
    EXPECT_EQ(at, c.prefix_at);
    EXPECT_EQ(Slice(data.Image, at, at + 2), (Bytes{0x02, 0x03}));
  }
  EXPECT_EQ(Slice(data.Image, 118, 126), c.tail_118_to_128_without_checksum);
  ExpectChecksumCurrent(data);
}

// 48 and 49 characters: a manufacturer of 16, a product of 16, then a serial
// number of 16 or 17.
const std::string k16(16, 'A');

// Each descriptor costs 2 bytes plus 2 for each character, and the area ends at 124. Without
// characters the prefix lands at 20 + 3 * 2 = 26; 48 characters give 26 + 96 = 122, which leaves
// just the 2 bytes it needs; 49 give 124 and leave none, yet Build still succeeds.
INSTANTIATE_TEST_SUITE_P(
    EdgesOfTheStringArea, BuildLayoutTest,
    ::testing::Values(
        LayoutCase{"NoCharacters",
                   "",
                   "",
                   "",
                   {0x94, 0x02, 0x96, 0x02, 0x98, 0x02},
                   26,
                   Bytes{0, 0, 0, 0, 0, 0, 0x01, 0x00}},
        // The prefix ends exactly at 124; the terminator falls on 124-125,
        // which then take the constant 01 00.
        LayoutCase{"FortyEight",
                   k16,
                   k16,
                   k16,
                   {0x94, 0x22, 0xB6, 0x22, 0xD8, 0x22},
                   122,
                   Bytes{'A', 0, 'A', 0, 0x02, 0x03, 0x01, 0x00}},
        // The serial number ends exactly at 124: no prefix descriptor fits.
        LayoutCase{"FortyNine",
                   k16,
                   k16,
                   k16 + "B",
                   {0x94, 0x22, 0xB6, 0x22, 0xD8, 0x24},
                   -1,
                   Bytes{'A', 0, 'A', 0, 'B', 0, 0x01, 0x00}}),
    [](const auto& info) { return info.param.name; });

TEST(FtE2DataTest, BuildRefusesStringsThatOverrunTheStringArea) {
  TFtE2Data data("");
  BuildPlain(data, "FTDI", kProduct, "");
  const Bytes before(data.Image, data.Image + kImageSize);
  const std::string k17(17, 'A');
  // These 50 characters would end at 26 + 100 = 126, two bytes too far.
  EXPECT_FALSE(
      data.Build(k16.c_str(), k17.c_str(), k17.c_str(), 0, 0, 0, 0, 0, 0, 0));
  // Its descriptor would take 602 bytes, which is 90 once cut to a single length byte, so a check
  // on the cut value would let it through.
  const std::string huge(300, 'x');
  EXPECT_FALSE(data.Build(huge.c_str(), "", "", 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(Bytes(data.Image, data.Image + kImageSize), before);
  // The offsets are kept along with the image, so both still describe the build that succeeded.
  EXPECT_EQ(data.StringOffsets[2], 80);
}

struct FlagCase {
  const char* name;
  int flag;  // 0 = BmChip, 1..5 the configuration bits in order
  int byte;
  std::uint8_t value;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class BuildFlagTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(BuildFlagTest, EachFlagSetsItsOwnBit) {
  const FlagCase& c = GetParam();
  std::uint8_t flags[6] = {};
  flags[c.flag] = 0x40;  // any nonzero value counts as set
  TFtE2Data data("");
  ASSERT_TRUE(data.Build("", "", "", flags[0], flags[1], flags[2], flags[3],
                         flags[4], flags[5], 0x0200));
  // Byte 7 is 0x02 in each row but BmChip, which has 0x04 in its place. Both bytes are checked in
  // each row, so a flag that also sets a bit of another one shows.
  const std::uint8_t byte7 = c.byte == 7 ? c.value : 0x02;
  const std::uint8_t byte10 = c.byte == 10 ? c.value : 0x00;
  EXPECT_EQ(data.Image[7], byte7);
  EXPECT_EQ(data.Image[10], byte10);
  // The USB version is stored whether or not ChangeUsbVersion is set.
  EXPECT_EQ(WordAt(data.Image, 6), 0x0200);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, BuildFlagTest,
    ::testing::Values(FlagCase{"BmChip", 0, 7, 0x04},
                      FlagCase{"InIsochronous", 1, 10, 0x01},
                      FlagCase{"OutIsochronous", 2, 10, 0x02},
                      FlagCase{"SuspendPullDowns", 3, 10, 0x04},
                      FlagCase{"UseSerial", 4, 10, 0x08},
                      FlagCase{"ChangeUsbVersion", 5, 10, 0x10}),
    [](const auto& info) { return info.param.name; });

struct ChecksumCase {
  const char* name;
  std::function<void(std::uint8_t*)> fill;
  std::uint16_t expected;
};

void PrintTo(const ChecksumCase& c, std::ostream* os) { *os << c.name; }

class ChecksumTest : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumTest, MatchesTheKnownVectors) {
  TFtE2Data data("");
  GetParam().fill(data.Image);
  EXPECT_EQ(data.UpdateChecksum(), GetParam().expected);
  EXPECT_EQ(WordAt(data.Image, 63), GetParam().expected);
  EXPECT_EQ(data.Checksum, GetParam().expected);
}

// The values agree with a sum that starts at 0xAAAA and, for each of the words 0 to 62, xors the
// word in and rotates left by one bit. With zeros the 63 rotations turn 0xAAAA into 0x5555; a 1 in
// word 62 meets 0xAAAA, makes it 0xAAAB and ends as 0x5557 after the last rotation.
INSTANTIATE_TEST_SUITE_P(
    Vectors, ChecksumTest,
    ::testing::Values(
        ChecksumCase{"AllZero", [](std::uint8_t*) {}, 0x5555},
        ChecksumCase{"LastCoveredWordOne", [](std::uint8_t* i) { i[124] = 1; },
                     0x5557},
        ChecksumCase{"AllOnes",
                     [](std::uint8_t* i) { std::memset(i, 0xFF, 126); },
                     0xAAAA},
        // Word 63 itself and the bytes past the EEPROM are not covered.
        ChecksumCase{"UncoveredBytesIgnored",
                     [](std::uint8_t* i) { std::memset(i + 126, 0x5A, 130); },
                     0x5555}),
    [](const auto& info) { return info.param.name; });

struct SetterCase {
  const char* name;
  std::function<void(TFtE2Data&)> apply;
};

void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }

class SetterChecksumTest : public ::testing::TestWithParam<SetterCase> {};

TEST_P(SetterChecksumTest, LeavesWord63EqualToTheChecksum) {
  TFtE2Data data("");
  BuildPlain(data, "FTDI", kProduct, "");
  const Bytes before(data.Image, data.Image + kImageSize);
  GetParam().apply(data);
  // Without a change in the image, the checksum that Build left would still be right and the row
  // would prove nothing.
  EXPECT_NE(Bytes(data.Image, data.Image + kImageSize), before);
  ExpectChecksumCurrent(data);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, SetterChecksumTest,
    ::testing::Values(SetterCase{"SetSerialDescriptor",
                                 [](TFtE2Data& d) {
                                   ASSERT_TRUE(d.SetSerialDescriptor(
                                       DescriptorOf("QV000001").data()));
                                 }},
                      SetterCase{"AppendPortNamePrefix",
                                 [](TFtE2Data& d) {
                                   ASSERT_TRUE(d.AppendPortNamePrefix(
                                       DescriptorOf("COM").data()));
                                 }},
                      SetterCase{"SetTerminator",
                                 [](TFtE2Data& d) { d.SetTerminator(0xBEEF); }},
                      SetterCase{"SetVendorId",
                                 [](TFtE2Data& d) { d.SetVendorId(0x1234); }},
                      SetterCase{"SetProductId",
                                 [](TFtE2Data& d) { d.SetProductId(0xEC70); }}),
    [](const auto& info) { return info.param.name; });

// The ids have fixed places, so these setters work on an object that Build has not filled, unlike
// the descriptor setters and SetTerminator.
TEST(FtE2DataTest, SetVendorAndProductIdStoreLittleEndian) {
  TFtE2Data data("");
  data.SetVendorId(0x0403);
  data.SetProductId(0xEC70);
  EXPECT_EQ(Slice(data.Image, 2, 6), (Bytes{0x03, 0x04, 0x70, 0xEC}));
  ExpectChecksumCurrent(data);
}

// The new descriptor takes 2 + 8 * 2 = 18 bytes (0x12), from 80 to 97, and so runs over the prefix
// at 82. The prefix therefore has to be appended after the serial number is set; it then lands at
// 98.
TEST(FtE2DataTest, LongerSerialDescriptorOverwritesWhatFollowedIt) {
  TFtE2Data data("");
  BuildPlain(data, "FTDI", kProduct, "");
  ASSERT_TRUE(data.SetSerialDescriptor(DescriptorOf("QV000001").data()));
  EXPECT_EQ(data.Image[19], 0x12);
  EXPECT_EQ(data.Image[18], 0xD0);
  EXPECT_EQ(Slice(data.Image, 82, 86), (Bytes{'Q', 0, 'V', 0}));
  ASSERT_TRUE(data.AppendPortNamePrefix(Bytes{0x02, 0x03}.data()));
  EXPECT_EQ(Slice(data.Image, 98, 100), (Bytes{0x02, 0x03}));
}

TEST(FtE2DataTest, SetTerminatorFollowsSerialAndPrefixLengths) {
  TFtE2Data data("");
  BuildPlain(data, "FTDI", kProduct, "AB");  // serial 80-85, prefix 86-87
  // The place follows from the descriptor lengths: 80 + 6 for the serial number and + 2 for the
  // prefix give 88.
  data.SetTerminator(0xBEEF);
  EXPECT_EQ(Slice(data.Image, 86, 90), (Bytes{0x02, 0x03, 0xEF, 0xBE}));
}

struct PrefixFitCase {
  const char* name;
  int serial_characters;
  bool fits;
};

void PrintTo(const PrefixFitCase& c, std::ostream* os) { *os << c.name; }

class PrefixFitTest : public ::testing::TestWithParam<PrefixFitCase> {};

// With the program's manufacturer and product the serial number descriptor
// starts at 80; the empty prefix needs it to end by 122.
TEST_P(PrefixFitTest, EmptyPrefixFitsOnlyWithinTheStringArea) {
  TFtE2Data data("");
  BuildPlain(data, "FTDI", kProduct, "");
  // 20 characters end at 80 + 42 = 122 and leave 122-123 for the prefix; 21 end at 124, and the
  // prefix would fall on the end marker at 124-125.
  ASSERT_TRUE(data.SetSerialDescriptor(
      DescriptorOf(std::string(GetParam().serial_characters, '7')).data()));
  // Taken after the serial number went in, so that a refused prefix is measured against that image
  // and not against the one Build made.
  const Bytes before(data.Image, data.Image + kImageSize);
  const std::uint16_t checksum = data.Checksum;
  const bool appended = data.AppendPortNamePrefix(Bytes{0x02, 0x03}.data());
  EXPECT_EQ(appended, GetParam().fits);
  if (appended) {
    EXPECT_EQ(Slice(data.Image, 122, 124), (Bytes{0x02, 0x03}));
    ExpectChecksumCurrent(data);
  } else {
    EXPECT_EQ(Bytes(data.Image, data.Image + kImageSize), before);
    EXPECT_EQ(data.Checksum, checksum);
  }
}

INSTANTIATE_TEST_SUITE_P(SerialLengths, PrefixFitTest,
                         ::testing::Values(PrefixFitCase{"Twenty", 20, true},
                                           PrefixFitCase{"TwentyOne", 21,
                                                         false}),
                         [](const auto& info) { return info.param.name; });

// Either setter of a descriptor says whether it went in: a descriptor that
// fits is stored whole, anything else changes nothing. The serial number
// goes to 80, the prefix behind the empty serial number, to 82.
struct DescriptorFitCase {
  const char* name;
  bool (TFtE2Data::*set)(const std::uint8_t*);
  Bytes descriptor;
  bool fits;
};

void PrintTo(const DescriptorFitCase& c, std::ostream* os) { *os << c.name; }

class DescriptorFitTest : public ::testing::TestWithParam<DescriptorFitCase> {};

TEST_P(DescriptorFitTest, StoresItWholeOrSaysItDoesNotFit) {
  const DescriptorFitCase& c = GetParam();
  const bool serial = c.set == &TFtE2Data::SetSerialDescriptor;
  const int at = serial ? 80 : 82;
  TFtE2Data data("");
  BuildPlain(data, "FTDI", kProduct, "");
  const Bytes before(data.Image, data.Image + kImageSize);
  const std::uint16_t checksum = data.Checksum;

  EXPECT_EQ((data.*c.set)(c.descriptor.data()), c.fits);

  if (c.fits) {
    EXPECT_EQ(Slice(data.Image, at, at + c.descriptor[0]), c.descriptor);
    // The table has a length for the serial number but none for the prefix, so storing a prefix
    // leaves the empty serial number's 2 there.
    EXPECT_EQ(data.Image[kSerialLengthOffset], serial ? c.descriptor[0] : 2);
    ExpectChecksumCurrent(data);
  } else {
    EXPECT_EQ(Bytes(data.Image, data.Image + kImageSize), before);
    EXPECT_EQ(data.Checksum, checksum);
  }
}

// The area ends at 124: 21 characters from 80 end at 80 + 44 = 124, 22 end at 126, and a prefix of
// 20 from 82 ends at 82 + 42 = 124. The descriptors written out by hand are wrong in their header:
// a length of 1 is less than the header's two bytes, 3 would cut a character in half, and type 1
// is not the 3 that string descriptors carry.
std::vector<DescriptorFitCase> DescriptorFitCases() {
  const auto serial = &TFtE2Data::SetSerialDescriptor;
  const auto prefix = &TFtE2Data::AppendPortNamePrefix;
  // 127 characters need 256 bytes: the length byte wraps to 0.
  const Bytes wrapped = DescriptorOf(std::string(127, '7'));
  return {
      {"SerialOfOneCharacter", serial, DescriptorOf("Q"), true},
      {"SerialEndingAtTheLimit", serial, DescriptorOf(std::string(21, '7')),
       true},
      {"SerialOnePastTheLimit", serial, DescriptorOf(std::string(22, '7')),
       false},
      {"SerialWithAWrappedLength", serial, wrapped, false},
      {"SerialShorterThanItsHeader", serial, Bytes{1, 3, 'Q', 0}, false},
      {"SerialOfAnOddLength", serial, Bytes{3, 3, 'Q', 0}, false},
      {"SerialOfAnotherType", serial, Bytes{4, 1, 'Q', 0}, false},
      {"PrefixEndingAtTheLimit", prefix, DescriptorOf(std::string(20, 'C')),
       true},
      {"PrefixWithAWrappedLength", prefix, wrapped, false},
      {"PrefixOfAnOddLength", prefix, Bytes{3, 3, 'C', 0}, false},
  };
}

INSTANTIATE_TEST_SUITE_P(Setters, DescriptorFitTest,
                         ::testing::ValuesIn(DescriptorFitCases()),
                         [](const auto& info) { return info.param.name; });

// The program's image with the port name prefix descriptor's length byte
// (at 82, behind the empty serial number at 80) set to `length`, as an image
// read back from a device may hold.
std::function<void(TFtE2Data&)> WildPrefixLength(std::uint8_t length) {
  // The length is captured by value because the returned function runs after this call has ended.
  return [length](TFtE2Data& d) {
    BuildPlain(d, "FTDI", kProduct, "");
    d.Image[82] = length;
    // Word 63 has to match the changed length byte, so that the image is consistent before the
    // setter under test runs.
    d.UpdateChecksum();
  };
}

// Inputs that the reprogrammer never gives: none may write past the image or
// change it half-way. Each case compares against an object that was given
// the same preparation and nothing else.
TEST(FtE2DataTest, OutOfRangeSettersChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(TFtE2Data&)> prepare;
    std::function<void(TFtE2Data&)> apply;
  };
  const auto built = [](TFtE2Data& d) { BuildPlain(d, "FTDI", kProduct, ""); };
  const auto set_terminator = [](TFtE2Data& d) { d.SetTerminator(0xBEEF); };
  const auto nothing = [](TFtE2Data&) {};
  const Bytes too_long = DescriptorOf(std::string(30, 'Z'));  // 80 + 62 > 124
  // The longest descriptor whose even length still fits in the length byte; from 80 it would end
  // at 334, beyond the 256 bytes of the image.
  const Bytes longest = DescriptorOf(std::string(126, 'Z'));  // 254 bytes
  // In the rows with a wild prefix length the terminator would go to 82 plus that length: 43 gives
  // 125-126 and touches the checksum, 45 gives 127-128, 174 gives 256-257 and 255 gives 337-338.
  const Case cases[] = {
      {"SerialPastTheStringArea", built,
       [&](TFtE2Data& d) { d.SetSerialDescriptor(too_long.data()); }},
      {"LongestSerialPastTheImage", built,
       [&](TFtE2Data& d) { d.SetSerialDescriptor(longest.data()); }},
      {"PrefixPastTheImage", built,
       [&](TFtE2Data& d) {
         EXPECT_FALSE(d.AppendPortNamePrefix(longest.data()));
       }},
      {"NullDescriptors", built,
       [](TFtE2Data& d) {
         d.SetSerialDescriptor(nullptr);
         EXPECT_FALSE(d.AppendPortNamePrefix(nullptr));
       }},
      {"SerialBeforeBuild", nothing,
       [](TFtE2Data& d) { d.SetSerialDescriptor(DescriptorOf("Q").data()); }},
      {"PrefixBeforeBuild", nothing,
       [](TFtE2Data& d) {
         EXPECT_FALSE(d.AppendPortNamePrefix(Bytes{2, 3}.data()));
       }},
      {"TerminatorBeforeBuild", nothing,
       [](TFtE2Data& d) { d.SetTerminator(0xBEEF); }},
      // A serial length byte that points past the string area, as an image
      // read back from a device may hold.
      {"TerminatorBehindAWildLength",
       [&](TFtE2Data& d) {
         built(d);
         // The prefix's length byte would now be looked for at 80 + 255 = 335, itself outside the
         // image, so the place has to be refused before that read.
         d.Image[80] = 0xFF;
         d.UpdateChecksum();
       },
       [](TFtE2Data& d) { d.SetTerminator(0xBEEF); }},
      // A wild port name prefix length byte sends the word onto the
      // checksum, past the EEPROM or past the image.
      {"TerminatorOnTheChecksum", WildPrefixLength(43), set_terminator},
      {"TerminatorPastTheEeprom", WildPrefixLength(45), set_terminator},
      {"TerminatorJustPastTheImage", WildPrefixLength(174), set_terminator},
      // Past the whole object: only the sanitizer build sees this one.
      {"TerminatorFarthestPastTheImage", WildPrefixLength(255), set_terminator},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New objects for each row keep whatever one row may have damaged out of the next.
    TFtE2Data data("");
    TFtE2Data reference("");
    c.prepare(data);
    c.prepare(reference);
    c.apply(data);
    EXPECT_EQ(Bytes(data.Image, data.Image + kImageSize),
              Bytes(reference.Image, reference.Image + kImageSize));
    EXPECT_EQ(data.Checksum, reference.Checksum);
    // A stray write just past the image lands on the fields behind it.
    EXPECT_EQ(data.Cursor, reference.Cursor);
    EXPECT_EQ(data.WordCount, reference.WordCount);
    EXPECT_EQ(
        Bytes(data.StringOffsets, data.StringOffsets + kStringCount),
        Bytes(reference.StringOffsets, reference.StringOffsets + kStringCount));
  }
}

// The word may end right before the checksum: bytes 124-125, which Build
// then overwrites with the end marker.
TEST(FtE2DataTest, TerminatorMayEndRightBeforeTheChecksum) {
  TFtE2Data data("");
  // 82 + 42 = 124 is the last place where the word fits; with 43 its second byte would be byte
  // 126, the first of the checksum.
  WildPrefixLength(42)(data);
  data.SetTerminator(0xBEEF);
  EXPECT_EQ(Slice(data.Image, 124, 126), (Bytes{0xEF, 0xBE}));
  ExpectChecksumCurrent(data);
}

}  // namespace

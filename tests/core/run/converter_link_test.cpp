// SPDX-License-Identifier: MIT
// A converter held open for the companion: read, compared and written, on
// each kind of chip, and what a rejected request makes of each.
#include "converter_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "chip_profile.h"
#include "support/eeprom_words.h"
#include "support/reprogram_run.h"
#include "support/usb_device_path.h"
#include "support/virtual_bus_fixture.h"

namespace {

using lumovar::ConverterLink;
using lumovar::Outcome;
using lumovar::RunReport;
using reprogram_run::FactoryWords;
using reprogram_run::Request;
using virtual_converter::ChipProfile;
using virtual_converter::RequestKind;

const std::string kPath = ConverterPath("1-2");

// Builds the requests that one pass over the EEPROM should leave in the chip's record: words from
// 0 upward, each asked for once. A read carries no value, hence the 0 in the last field.
std::vector<Request> Reads(std::uint16_t count) {
  std::vector<Request> reads;
  for (std::uint16_t i = 0; i < count; ++i) {
    reads.push_back({RequestKind::ReadWord, i, 0});
  }
  return reads;
}

struct ChipCase {
  ChipProfile profile;
  bool chip_id;  // whether words 0x43/0x44 answer
};

void PrintTo(const ChipCase& c, std::ostream* os) {
  *os << virtual_converter::TraitsOf(c.profile).name;
}

class ConverterLinkChipTest : public VirtualBusTest,
                              public ::testing::WithParamInterface<ChipCase> {};

// Every chip gives its 64 words to a read and nothing is written; only an
// FT232R answers for its factory words.
TEST_P(ConverterLinkChipTest, ReadsEveryWordAndWritesNothing) {
  const auto chip = bus_.Plug(kPath, GetParam().profile);
  chip->SetContents(FactoryWords());
  ConverterLink link(kPath.c_str());
  // An assertion that ends the test here, since the reads below mean nothing on a link that did
  // not open.
  ASSERT_TRUE(link.Opened());

  EepromImage image;
  const RunReport report = link.Read(image);
  EXPECT_EQ(report.outcome, Outcome::Read);
  EXPECT_EQ(image, ImageOfWords(FactoryWords()));
  std::uint32_t id = 0;
  EXPECT_EQ(link.ReadChipId(id), GetParam().chip_id);
  if (GetParam().chip_id) {
    EXPECT_EQ(id, 0x9A3751C2u);
  }

  // The chip ID is asked for after the 64 image words. Word 0x43 is tried on every chip, and its
  // rejection ends the attempt, so 0x44 follows only where 0x43 answered: 66 requests on an
  // FT232R, 65 on the others.
  std::vector<Request> expected = Reads(64);
  expected.push_back({RequestKind::ReadWord, 0x43, 0});
  if (GetParam().chip_id) expected.push_back({RequestKind::ReadWord, 0x44, 0});
  EXPECT_EQ(reprogram_run::Recorded(*chip), expected);
  EXPECT_EQ(chip->Contents(), FactoryWords());
}

INSTANTIATE_TEST_SUITE_P(
    Chips, ConverterLinkChipTest,
    ::testing::Values(ChipCase{ChipProfile::FT232AM, false},
                      ChipCase{ChipProfile::FT232BM, false},
                      ChipCase{ChipProfile::FT232R, true}),
    [](const auto& info) {
      return std::string(virtual_converter::TraitsOf(info.param.profile).name);
    });

using ConverterLinkTest = VirtualBusTest;

TEST_F(ConverterLinkTest, ARejectedReadFailsAndIsNeverTakenForAWord) {
  const auto chip = bus_.Plug(kPath);
  chip->SetContents(FactoryWords());
  // Requests are counted from 1 and words from 0, so the sixth read is the one for word 5.
  chip->FailRequest(RequestKind::ReadWord, 6);
  ConverterLink link(kPath.c_str());
  EepromImage image;
  const RunReport report = link.Read(image);
  EXPECT_EQ(report.outcome, Outcome::ReadFailed);
  EXPECT_EQ(report.rejected, 1u);
  EXPECT_EQ(report.first_rejected_word, 5u);
  // The cast matches the unsigned type of the field; the Windows constant is a signed literal, and
  // comparing the two directly draws a sign warning.
  EXPECT_EQ(report.platform_error, static_cast<DWORD>(ERROR_GEN_FAILURE));
  // Word 5 fills bytes 10 and 11 of the image. Both must read 0xFF after the rejection, so no
  // leftover value passes for the chip's answer.
  EXPECT_EQ(image[10], 0xFF);
  EXPECT_EQ(image[11], 0xFF);
}

// The backup's read: the image twice over, kept only when both agree; a
// rejected read in either, or one word answered wrong once, fails it.
struct ReadTwiceCase {
  const char* name;
  // Set on the chip before the link is made; an empty function leaves the chip answering
  // correctly.
  std::function<void(virtual_converter::EmulatedFtChip&)> fault;
  Outcome outcome;
  std::uint32_t rejected;
  // Each entry holds the word's index, then the first read's value, then the second's. A rejected
  // read yields no entry, only a count in rejected.
  std::vector<lumovar::WordDifference> differences;
  int passes = 2;  // whole reads sent: a first read that fails has no second
};

void PrintTo(const ReadTwiceCase& c, std::ostream* os) { *os << c.name; }

class ConverterLinkReadTwiceTest
    : public VirtualBusTest,
      public ::testing::WithParamInterface<ReadTwiceCase> {};

TEST_P(ConverterLinkReadTwiceTest, KeepsTheImageOnlyWhenBothReadsAgree) {
  const ReadTwiceCase& c = GetParam();
  const auto chip = bus_.Plug(kPath);
  chip->SetContents(FactoryWords());
  if (c.fault) c.fault(*chip);
  ConverterLink link(kPath.c_str());

  EepromImage image;
  const RunReport report = link.ReadTwice(image);

  EXPECT_EQ(report.outcome, c.outcome);
  EXPECT_EQ(report.rejected, c.rejected);
  EXPECT_EQ(report.differences, c.differences);
  // The image is checked only on success; after a failure its contents are left open here.
  if (c.outcome == Outcome::Read) {
    EXPECT_EQ(image, ImageOfWords(FactoryWords()));
  }
  std::vector<Request> expected;
  // Each pass is expected in full, even one with a rejected word: the read carries on to word 63
  // before it reports the failure.
  for (int pass = 0; pass < c.passes; ++pass) {
    const std::vector<Request> reads = Reads(64);
    expected.insert(expected.end(), reads.begin(), reads.end());
  }
  EXPECT_EQ(reprogram_run::Recorded(*chip), expected);
  EXPECT_EQ(chip->Contents(), FactoryWords());
}

std::vector<ReadTwiceCase> ReadTwiceCases() {
  const std::uint16_t word9 = FactoryWords()[9];
  const std::uint16_t word63 = FactoryWords()[63];
  return {
      {"Agree", nullptr, Outcome::Read, 0, {}},
      {"SecondReadsWord9Wrong",
       [](virtual_converter::EmulatedFtChip& chip) {
         // The first pass uses up reads 1 to 64, so read 74 is word 9 of the second pass.
         chip.ReadOnceAs(64 + 10, 0x0000);
       },
       Outcome::ReadFailed,
       0,
       {{9, word9, 0x0000}}},
      {"FirstReadsTheChecksumWrong",
       [](virtual_converter::EmulatedFtChip& chip) {
         // Read 64 is the last of the first pass, word 63. The second pass gets the true value, so
         // the wrong one stands first in the difference.
         chip.ReadOnceAs(64, 0x1234);
       },
       Outcome::ReadFailed,
       0,
       {{63, 0x1234, word63}}},
      {"FirstRejectsWord5",
       [](virtual_converter::EmulatedFtChip& chip) {
         chip.FailRequest(RequestKind::ReadWord, 6);
       },
       Outcome::ReadFailed,
       1,
       {},
       1},
      {"SecondRejectsWord5",
       [](virtual_converter::EmulatedFtChip& chip) {
         chip.FailRequest(RequestKind::ReadWord, 64 + 6);
       },
       Outcome::ReadFailed,
       1,
       {}},
  };
}

INSTANTIATE_TEST_SUITE_P(Reads, ConverterLinkReadTwiceTest,
                         ::testing::ValuesIn(ReadTwiceCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(ConverterLinkTest, ComparesWordByWord) {
  const auto chip = bus_.Plug(kPath);
  chip->SetContents(FactoryWords());
  ConverterLink link(kPath.c_str());
  EepromImage read;
  EXPECT_EQ(link.Compare(ImageOfWords(FactoryWords()), read).outcome,
            Outcome::Matches);

  virtual_converter::Eeprom other = FactoryWords();
  // Only the wanted image is altered, not the chip. In the differences the wanted value therefore
  // comes first and the chip's own value second.
  other[2] = 0xEC70;
  other[63] = 0x1234;
  const RunReport report = link.Compare(ImageOfWords(other), read);
  EXPECT_EQ(report.outcome, Outcome::Differs);
  EXPECT_EQ(report.differences, (std::vector<lumovar::WordDifference>{
                                    {2, 0xEC70, FactoryWords()[2]},
                                    {63, 0x1234, FactoryWords()[63]}}));
  EXPECT_EQ(read, ImageOfWords(FactoryWords()));

  // The count runs from the chip's first read, not from this call. Two comparisons have used 128
  // reads, so 129 is the next one; another comparison added above would shift it.
  chip->FailRequest(RequestKind::ReadWord, 2 * 64 + 1);  // the third's first
  EXPECT_EQ(link.Compare(ImageOfWords(FactoryWords()), read).outcome,
            Outcome::ReadFailed);
}

// A write is a run's erase, writes and read-back, with a run's outcomes.
TEST_F(ConverterLinkTest, WritesAnyImageAsARunDoes) {
  const auto chip = bus_.Plug(kPath);
  chip->SetContents(FactoryWords());
  virtual_converter::Eeprom wanted = reprogram_run::ExpectedWords();
  // Word 63 is not adjusted to this change, and the chip must still end up with exactly these
  // words: a write stores the image as given.
  wanted[9] = 0xBEEF;
  ConverterLink link(kPath.c_str());
  EXPECT_EQ(link.Write(ImageOfWords(wanted)).outcome, Outcome::Reprogrammed);
  EXPECT_EQ(chip->Contents(), wanted);

  // The chip now answers 0x0000 for word 9 on read-back, so the same image that was just accepted
  // fails to verify over the same open link.
  chip->ReadBackAs(9, 0x0000);
  const RunReport report = link.Write(ImageOfWords(wanted));
  EXPECT_EQ(report.outcome, Outcome::VerifyFailed);
  EXPECT_EQ(report.differences,
            (std::vector<lumovar::WordDifference>{{9, 0xBEEF, 0x0000}}));
}

TEST_F(ConverterLinkTest, AHeldConverterIsNotOpened) {
  bus_.Plug(kPath);
  // The path must be held before the link is constructed, because the constructor makes the
  // attempt to open it. Opening() then keeps the report of that attempt.
  bus_.HoldOpen(kPath);
  ConverterLink link(kPath.c_str());
  EXPECT_FALSE(link.Opened());
  EXPECT_EQ(link.Opening().outcome, Outcome::NotOpened);
  EXPECT_EQ(link.Opening().platform_error,
            static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "ee_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "support/eeprom_requests.h"
#include "support/image_bytes.h"
#include "support/virtual_bus_fixture.h"

namespace {

using virtual_converter::Eeprom;
using virtual_converter::EmulatedFtChip;
using virtual_converter::RequestKind;

// Drives TEeData against an emulated chip on a virtual bus and compares the requests the chip
// recorded, the words it holds and the bytes left in Image. The fixture plugs the chip in and
// opens the device, so a test prepares the chip's contents, an injected failure or the image and
// then calls a transfer. Words pass through Cursor two bytes at a time, low byte first. The cursor
// tests and the last test use a plain object without a device.
constexpr char kPath[] = "\\\\?\\usb#vid_0403&pid_6001#a#{guid}";

// Word i of the test image: distinct in both bytes, so a swapped byte or an
// off-by-one word shows.
std::uint16_t TestWord(int i) {
  // The low byte is i and the high byte 0xA0 + i, so word 2 is 0xA202 and word 63 is 0xDF3F. No
  // test word is 0xFFFF, the value these tests expect for an erased or unreadable word.
  return static_cast<std::uint16_t>(0xA000 + i * 0x0101);
}

Eeprom TestEeprom() {
  Eeprom words;
  for (int i = 0; i < 64; ++i) words[i] = TestWord(i);
  return words;
}

class EeDataTest : public VirtualBusTest {
 protected:
  // The chip has to be on the bus before Open is called with its path. A failed ASSERT here also
  // keeps the test body from running against a closed device.
  void SetUp() override {
    chip_ = bus_.Plug(kPath);
    data_.SetPath(kPath);
    ASSERT_TRUE(data_.Open());
  }

  // Rewind makes the words start at byte 0 wherever an earlier call left the cursor; bytes 128-255
  // stay as they were.
  void FillImageWithTestWords() {
    data_.Rewind();
    for (int i = 0; i < 64; ++i) data_.PutWord(TestWord(i));
  }

  std::shared_ptr<EmulatedFtChip> chip_;
  TEeData data_;
};

TEST(EeDataCursorTest, NewObjectAndWordOrder) {
  TEeData data;
  EXPECT_EQ(Bytes(data.Image, data.Image + kImageSize), Bytes(kImageSize, 0));
  EXPECT_EQ(data.Cursor, 0);
  EXPECT_EQ(data.WordCount, 64u);
  data.PutWord(0x1234);
  EXPECT_EQ(data.Image[0], 0x34);
  EXPECT_EQ(data.Image[1], 0x12);
  EXPECT_EQ(data.Cursor, 2);
  data.Rewind();
  EXPECT_EQ(data.GetWord(), 0x1234);
  EXPECT_EQ(data.Cursor, 2);
}

// Each cursor value would put at least one byte of the word outside: -1 and kImageSize - 1
// straddle an edge, the others miss the image altogether. The 0x5A fill would show a half-stored
// word, and a refused read gives 0.
TEST(EeDataCursorTest, WordsOutsideTheImageAreNeitherStoredNorRead) {
  for (std::int32_t cursor : {-2, -1, kImageSize - 1, kImageSize, 100000}) {
    SCOPED_TRACE(cursor);
    TEeData data;
    std::memset(data.Image, 0x5A, sizeof data.Image);
    data.Cursor = cursor;
    data.PutWord(0xFFFF);
    EXPECT_EQ(Bytes(data.Image, data.Image + kImageSize),
              Bytes(kImageSize, 0x5A));
    // Set again so that the read starts from the same place whether or not PutWord moved the
    // cursor.
    data.Cursor = cursor;
    EXPECT_EQ(data.GetWord(), 0);
  }
  TEeData data;
  data.Cursor = kImageSize - 2;  // the last word still fits
  data.PutWord(0xBEEF);
  EXPECT_EQ(WordAt(data.Image, 127), 0xBEEF);
}

TEST_F(EeDataTest, WriteAllSendsEveryWordInOrder) {
  FillImageWithTestWords();
  data_.Image[4] = 0x70;  // word 2 = 0xEC70
  data_.Image[5] = 0xEC;
  // The fill left the cursor at 128, so WriteAll has to go back to word 0 by itself.
  EXPECT_TRUE(data_.WriteAll());
  EXPECT_EQ(data_.Cursor, 128);
  const auto requests = EepromRequests(*chip_);
  ASSERT_EQ(requests.size(), 64u);
  for (int i = 0; i < 64; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].kind, RequestKind::WriteWord);
    EXPECT_EQ(requests[i].setup.bRequest, 0x91);
    EXPECT_EQ(requests[i].setup.wIndex, i);
    EXPECT_EQ(requests[i].setup.wValue, i == 2 ? 0xEC70 : TestWord(i));
  }
  Eeprom expected = TestEeprom();
  expected[2] = 0xEC70;
  EXPECT_EQ(chip_->Contents(), expected);
}

TEST_F(EeDataTest, WriteAllGoesOnAfterARejectedWord) {
  // Failures are counted from one, so 3 is the write of word 2. WriteAll tells of it in its result
  // and still sends words 3 to 63.
  chip_->FailRequest(RequestKind::WriteWord, 3);
  FillImageWithTestWords();
  EXPECT_FALSE(data_.WriteAll());
  const auto requests = EepromRequests(*chip_);
  ASSERT_EQ(requests.size(), 64u);
  EXPECT_EQ(requests.back().setup.wIndex, 63);
  Eeprom expected = TestEeprom();
  expected[2] = 0xFFFF;  // the rejected third word never landed
  EXPECT_EQ(chip_->Contents(), expected);
}

TEST_F(EeDataTest, ReadAllFetchesEveryWordInOrder) {
  chip_->SetContents(TestEeprom());
  std::memset(data_.Image + 128, 0x77, 128);
  EXPECT_TRUE(data_.ReadAll());
  EXPECT_EQ(data_.Cursor, 128);
  const auto requests = chip_->Requests();
  ASSERT_EQ(requests.size(), 64u);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(requests[i].kind, RequestKind::ReadWord);
    EXPECT_EQ(requests[i].setup.wIndex, i);
    EXPECT_EQ(WordAt(data_.Image, i), TestWord(i));
  }
  // Only the EEPROM's 128 bytes are replaced.
  EXPECT_EQ(Slice(data_.Image, 128, 256), Bytes(128, 0x77));
}

TEST_F(EeDataTest, ReadAllMarksARejectedWordAndReportsIt) {
  chip_->SetContents(TestEeprom());
  chip_->FailRequest(RequestKind::ReadWord, 6);
  // With zeros beforehand, neither the 0xFFFF expected at word 5 nor the good word 6 can be left
  // over from earlier.
  std::memset(data_.Image, 0x00, 128);
  EXPECT_FALSE(data_.ReadAll());
  EXPECT_EQ(chip_->Requests().size(), 64u);
  EXPECT_EQ(WordAt(data_.Image, 5), 0xFFFF);
  EXPECT_EQ(WordAt(data_.Image, 6), TestWord(6));
}

// WordCount is public and may say more than Image holds; a transfer still
// moves no more words than Image has room for.
TEST_F(EeDataTest, TransfersStopAtTheImageWhateverWordCountSays) {
  struct Case {
    const char* name;
    bool (TEeData::*transfer)();
    RequestKind kind;
  };
  const Case cases[] = {
      {"ReadAll", &TEeData::ReadAll, RequestKind::ReadWord},
      {"WriteAll", &TEeData::WriteAll, RequestKind::WriteWord}};
  for (const Case& c : cases) {
    // 129 is one word more than the 256 bytes hold. The expected indices run on to 127, past the
    // EEPROM's 64 words, because here the image sets the bound.
    for (const std::uint32_t word_count : {129u, 1000u}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(word_count));
      chip_->ClearRequests();
      data_.WordCount = word_count;
      (data_.*c.transfer)();
      const auto requests = EepromRequests(*chip_);
      ASSERT_EQ(requests.size(), static_cast<std::size_t>(kImageSize / 2));
      for (int i = 0; i < kImageSize / 2; ++i) {
        EXPECT_EQ(requests[i].kind, c.kind);
        EXPECT_EQ(requests[i].setup.wIndex, i);
      }
    }
  }
}

TEST_F(EeDataTest, EraseSendsOneRequestWithoutTouchingTheImage) {
  chip_->SetContents(TestEeprom());
  FillImageWithTestWords();
  EXPECT_TRUE(data_.Erase());
  const auto requests = chip_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, RequestKind::Erase);
  EXPECT_EQ(requests[0].setup.wValue, 0);
  EXPECT_EQ(requests[0].setup.wIndex, 0);
  EXPECT_EQ(requests[0].setup.wLength, 0);
  Eeprom erased;
  erased.fill(0xFFFF);
  EXPECT_EQ(chip_->Contents(), erased);
  EXPECT_EQ(WordAt(data_.Image, 10), TestWord(10));
}

TEST_F(EeDataTest, RejectedEraseFails) {
  chip_->FailRequest(RequestKind::Erase, 1);
  EXPECT_FALSE(data_.Erase());
}

// Verify: what the device holds, whether every read-back succeeded, and what
// bytes past the EEPROM hold.
struct VerifyCase {
  const char* name;
  std::function<void(EmulatedFtChip&)> device;
  std::uint8_t past_eeprom;  // bytes 128-255 of the image before Verify
  bool verified;
  int differing_word;  // -1: the image keeps every word
  std::uint16_t word_afterwards;
};

void PrintTo(const VerifyCase& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface because EeDataTest already brings the gtest Test base; TestWithParam
// would add a second one.
class VerifyTest : public EeDataTest,
                   public ::testing::WithParamInterface<VerifyCase> {};

// Verify reads the device back into the image, so a differing word is replaced by the device's
// value: after OneWordDiffers, word 40 holds 0x1234 instead of 0xC828. The 64 requests show that
// it does not stop at the first difference.
TEST_P(VerifyTest, ComparesTheDeviceWithTheImage) {
  const VerifyCase& c = GetParam();
  chip_->SetContents(TestEeprom());
  c.device(*chip_);
  FillImageWithTestWords();
  std::memset(data_.Image + 128, c.past_eeprom, 128);
  EXPECT_EQ(data_.Verify(), c.verified);
  EXPECT_EQ(chip_->Requests().size(), 64u);
  for (int i = 0; i < 64; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(WordAt(data_.Image, i),
              i == c.differing_word ? c.word_afterwards : TestWord(i));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyTest,
    ::testing::Values(
        VerifyCase{"Equal", [](EmulatedFtChip&) {}, 0x00, true, -1, 0},
        VerifyCase{"EqualWhateverLiesPastTheEeprom", [](EmulatedFtChip&) {},
                   0xC3, true, -1, 0},
        VerifyCase{"OneWordDiffers",
                   [](EmulatedFtChip& chip) { chip.ReadBackAs(40, 0x1234); },
                   0x00, false, 40, 0x1234},
        // The failed read must not pass for a match, even where the word
        // it stands for would have compared equal.
        VerifyCase{"ReadBackRequestFails",
                   [](EmulatedFtChip& chip) {
                     chip.FailRequest(RequestKind::ReadWord, 64);
                   },
                   0x00, false, 63, 0xFFFF}),
    [](const auto& info) { return info.param.name; });

TEST_F(EeDataTest, VerifyFailsOnAFailedReadOfAWordThatWouldMatch) {
  // The image holds 0xFFFF at word 63 and so does the marker for a failed
  // read: only the failed request can tell the two apart.
  Eeprom words = TestEeprom();
  words[63] = 0xFFFF;
  chip_->SetContents(words);
  chip_->FailRequest(RequestKind::ReadWord, 64);
  FillImageWithTestWords();
  // Word 63 starts at byte 126; this replaces the 0xDF3F that the fill put there.
  data_.Cursor = 126;
  data_.PutWord(0xFFFF);
  EXPECT_FALSE(data_.Verify());
}

// Neither SetPath nor Open was called, so each of the four calls has to report the failure by
// itself.
TEST(EeDataClosedTest, RequestsWithoutAnOpenDeviceFail) {
  TEeData data;
  EXPECT_FALSE(data.Erase());
  EXPECT_FALSE(data.WriteAll());
  EXPECT_FALSE(data.ReadAll());
  EXPECT_FALSE(data.Verify());
}

}  // namespace

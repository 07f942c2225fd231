// SPDX-License-Identifier: MIT
#include "emulated_ft_chip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "support/setup_packet.h"
#include "usb_host.h"

namespace {

using usbhost::SetupPacket;
using usbhost::Status;
using virtual_converter::Eeprom;
using virtual_converter::EmulatedFtChip;
using virtual_converter::kEepromWords;
using virtual_converter::RequestKind;

SetupPacket ReadSetup(std::uint16_t index) { return {0xC0, 0x90, 0, index, 2}; }

SetupPacket WriteSetup(std::uint16_t index, std::uint16_t word) {
  return {0x40, 0x91, word, index, 0};
}

SetupPacket EraseSetup() { return {0x40, 0x92, 0, 0, 0}; }

Eeprom Filled(std::uint16_t word) {
  Eeprom words;
  words.fill(word);
  return words;
}

// Every word differs from the others and from the erased value.
Eeprom DistinctWords() {
  Eeprom words;
  for (int i = 0; i < kEepromWords; ++i) {
    words[i] = static_cast<std::uint16_t>(0x3C00 | i);
  }
  return words;
}

// The word a read answers, taken low byte first; nullopt when the chip
// stalls, which must leave the data stage alone.
std::optional<std::uint16_t> ReadWord(EmulatedFtChip& chip,
                                      std::uint16_t index) {
  std::uint8_t data[2] = {0x5A, 0x5A};
  const usbhost::TransferResult result = chip.Control(ReadSetup(index), data);
  if (result.status != Status::Ok) {
    EXPECT_EQ(result.status, Status::Stall);
    EXPECT_EQ(result.transferred, 0);
    EXPECT_EQ(data[0], 0x5A);
    EXPECT_EQ(data[1], 0x5A);
    return std::nullopt;
  }
  EXPECT_EQ(result.transferred, 2);
  return static_cast<std::uint16_t>(data[0] | data[1] << 8);
}

Status WriteWord(EmulatedFtChip& chip, std::uint16_t index,
                 std::uint16_t word) {
  return chip.Control(WriteSetup(index, word), nullptr).status;
}

Status Erase(EmulatedFtChip& chip) {
  return chip.Control(EraseSetup(), nullptr).status;
}

TEST(EmulatedFtChipTest, NewChipIsErasedAndHasSeenNothing) {
  EmulatedFtChip chip;
  EXPECT_TRUE(chip.Requests().empty());
  EXPECT_EQ(chip.Contents(), Filled(0xFFFF));
  for (int i = 0; i < kEepromWords; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ReadWord(chip, static_cast<std::uint16_t>(i)), 0xFFFF);
  }
}

TEST(EmulatedFtChipTest, EraseSetsEveryWordToFFFF) {
  EmulatedFtChip chip;
  chip.SetContents(DistinctWords());
  ASSERT_EQ(chip.Contents(), DistinctWords());
  const usbhost::TransferResult result = chip.Control(EraseSetup(), nullptr);
  EXPECT_EQ(result.status, Status::Ok);
  EXPECT_EQ(result.transferred, 0);
  EXPECT_EQ(chip.Contents(), Filled(0xFFFF));
  EXPECT_EQ(ReadWord(chip, 0), 0xFFFF);
  EXPECT_EQ(ReadWord(chip, 63), 0xFFFF);
}

TEST(EmulatedFtChipTest, WrittenWordsReadBackLowByteFirst) {
  struct Case {
    std::uint16_t index;
    std::uint16_t word;
  };
  const Case cases[] = {
      {0, 0x0000}, {1, 0x1234}, {31, 0xEC70}, {62, 0xFF00}, {63, 0x00FF}};
  EmulatedFtChip chip;
  Eeprom expected = Filled(0xFFFF);
  for (const Case& c : cases) {
    EXPECT_EQ(WriteWord(chip, c.index, c.word), Status::Ok);
    expected[c.index] = c.word;
  }
  EXPECT_EQ(chip.Contents(), expected);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(ReadWord(chip, c.index), c.word);
  }
  std::uint8_t data[2] = {};
  ASSERT_EQ(chip.Control(ReadSetup(1), data).status, Status::Ok);
  EXPECT_EQ(data[0], 0x34);
  EXPECT_EQ(data[1], 0x12);

  // Contents set directly read back the same way.
  chip.SetContents(DistinctWords());
  EXPECT_EQ(ReadWord(chip, 17), 0x3C11);
}

TEST(EmulatedFtChipTest, RecordsEveryRequestInOrderWithItsKind) {
  EmulatedFtChip chip;
  const SetupPacket get_descriptor = {0x80, 0x06, 0x0100, 0, 18};
  std::uint8_t data[18] = {};
  chip.Control(ReadSetup(5), data);
  chip.Control(WriteSetup(6, 0xBEEF), nullptr);
  chip.Control(EraseSetup(), nullptr);
  chip.Control(get_descriptor, data);
  chip.Control(ReadSetup(70), data);  // refused, still recorded

  const struct {
    RequestKind kind;
    SetupPacket setup;
  } expected[] = {
      {RequestKind::ReadWord, ReadSetup(5)},
      {RequestKind::WriteWord, WriteSetup(6, 0xBEEF)},
      {RequestKind::Erase, EraseSetup()},
      {RequestKind::Other, get_descriptor},
      {RequestKind::ReadWord, ReadSetup(70)},
  };
  const auto requests = chip.Requests();
  ASSERT_EQ(requests.size(), std::size(expected));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].kind, expected[i].kind);
    EXPECT_EQ(requests[i].setup, expected[i].setup);
  }

  chip.ClearRequests();
  EXPECT_TRUE(chip.Requests().empty());
  chip.Control(EraseSetup(), nullptr);
  ASSERT_EQ(chip.Requests().size(), 1u);
  EXPECT_EQ(chip.Requests()[0].kind, RequestKind::Erase);
}

// Near misses of the three requests are not taken for them.
TEST(EmulatedFtChipTest, AnyOtherRequestStallsAndIsRecordedAsOther) {
  struct Case {
    const char* name;
    SetupPacket setup;
  };
  const Case cases[] = {
      {"ReadOfOneByte", {0xC0, 0x90, 0, 1, 1}},
      {"ReadOfFourBytes", {0xC0, 0x90, 0, 1, 4}},
      {"ReadSentOut", {0x40, 0x90, 0, 1, 2}},
      {"ReadToInterface", {0xC1, 0x90, 0, 1, 2}},
      {"WriteSentIn", {0xC0, 0x91, 0x1234, 1, 0}},
      {"WriteWithData", {0x40, 0x91, 0x1234, 1, 2}},
      {"WriteToInterface", {0x41, 0x91, 0x1234, 1, 0}},
      {"EraseSentIn", {0xC0, 0x92, 0, 0, 0}},
      {"EraseWithData", {0x40, 0x92, 0, 0, 2}},
      {"StandardRequestNumber90", {0x80, 0x90, 0, 1, 2}},
      {"GetDescriptor", {0x80, 0x06, 0x0100, 0, 8}},
      {"VendorReset", {0x40, 0x00, 0, 0, 0}},
      {"NextVendorRequest", {0x40, 0x93, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmulatedFtChip chip;
    chip.SetContents(DistinctWords());
    std::uint8_t data[8] = {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A};
    const usbhost::TransferResult result = chip.Control(c.setup, data);
    EXPECT_EQ(result.status, Status::Stall);
    EXPECT_EQ(result.transferred, 0);
    for (std::uint8_t byte : data) EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(chip.Contents(), DistinctWords());
    const auto requests = chip.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, RequestKind::Other);
    EXPECT_EQ(requests[0].setup, c.setup);
  }
}

// 64 words: an index past them is refused, not wrapped onto a real word.
TEST(EmulatedFtChipTest, IndexPastTheEepromStalls) {
  for (const std::uint16_t index : {64, 65, 128, 0x100, 0x1234, 0xFFFF}) {
    SCOPED_TRACE(index);
    EmulatedFtChip chip;
    chip.SetContents(DistinctWords());
    EXPECT_EQ(ReadWord(chip, index), std::nullopt);
    EXPECT_EQ(WriteWord(chip, index, 0x0BAD), Status::Stall);
    EXPECT_EQ(chip.Contents(), DistinctWords());
    const auto requests = chip.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, RequestKind::ReadWord);
    EXPECT_EQ(requests[1].kind, RequestKind::WriteWord);
  }
}

class FailRequestTest : public ::testing::TestWithParam<RequestKind> {};

// Three rounds of erase, write word r, read word r; the second request of
// one kind is told to fail.
TEST_P(FailRequestTest, FailsExactlyTheNthOfItsKind) {
  const RequestKind failing = GetParam();
  EmulatedFtChip chip;
  chip.FailRequest(failing, 2);
  Eeprom after_round_2{};
  std::optional<std::uint16_t> read_in_round_2;
  for (std::uint16_t round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    const bool fails_now = round == 2;
    const std::uint16_t word = static_cast<std::uint16_t>(0x1000 + round);
    EXPECT_EQ(Erase(chip), fails_now && failing == RequestKind::Erase
                               ? Status::Stall
                               : Status::Ok);
    EXPECT_EQ(WriteWord(chip, round, word),
              fails_now && failing == RequestKind::WriteWord ? Status::Stall
                                                             : Status::Ok);
    const auto read = ReadWord(chip, round);
    if (fails_now) {
      after_round_2 = chip.Contents();
      read_in_round_2 = read;
    } else {
      EXPECT_EQ(read, word);
    }
  }
  // Before round 2 only word 1 was written; a failed request left its part
  // of round 2 undone and everything else as usual.
  Eeprom expected = Filled(0xFFFF);
  expected[1] = 0x1001;
  if (failing != RequestKind::Erase) expected.fill(0xFFFF);
  if (failing != RequestKind::WriteWord) expected[2] = 0x1002;
  EXPECT_EQ(after_round_2, expected);
  if (failing == RequestKind::ReadWord) {
    EXPECT_EQ(read_in_round_2, std::nullopt);
  } else {
    EXPECT_EQ(read_in_round_2, expected[2]);
  }
  // The failed request is recorded like any other.
  const auto requests = chip.Requests();
  ASSERT_EQ(requests.size(), 9u);
  const RequestKind round_kinds[] = {RequestKind::Erase, RequestKind::WriteWord,
                                     RequestKind::ReadWord};
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].kind, round_kinds[i % 3]);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailRequestTest,
                         ::testing::Values(RequestKind::ReadWord,
                                           RequestKind::WriteWord,
                                           RequestKind::Erase),
                         [](const auto& info) {
                           switch (info.param) {
                             case RequestKind::ReadWord:
                               return "ReadWord";
                             case RequestKind::WriteWord:
                               return "WriteWord";
                             case RequestKind::Erase:
                               return "Erase";
                             default:
                               return "Other";
                           }
                         });

TEST(EmulatedFtChipTest, FailureCountIsOverTheChipsLifeNotTheRecord) {
  EmulatedFtChip chip;
  chip.FailRequest(RequestKind::WriteWord, 2);
  chip.FailRequest(RequestKind::WriteWord, 4);
  EXPECT_EQ(WriteWord(chip, 0, 0x0001), Status::Ok);
  chip.ClearRequests();
  EXPECT_EQ(WriteWord(chip, 0, 0x0002), Status::Stall);
  EXPECT_EQ(WriteWord(chip, 0, 0x0003), Status::Ok);
  EXPECT_EQ(WriteWord(chip, 0, 0x0004), Status::Stall);
  EXPECT_EQ(WriteWord(chip, 0, 0x0005), Status::Ok);
  EXPECT_EQ(chip.Contents()[0], 0x0005);
}

TEST(EmulatedFtChipTest, ReadBackAsChangesOnlyWhatReadsOfThatWordAnswer) {
  EmulatedFtChip chip;
  chip.SetContents(DistinctWords());
  chip.ReadBackAs(5, 0x1234);
  EXPECT_EQ(ReadWord(chip, 5), 0x1234);
  EXPECT_EQ(ReadWord(chip, 4), 0x3C04);
  EXPECT_EQ(ReadWord(chip, 6), 0x3C06);
  EXPECT_EQ(chip.Contents(), DistinctWords());

  // It outlasts writes and erases, which still change the word itself.
  EXPECT_EQ(WriteWord(chip, 5, 0xBEEF), Status::Ok);
  EXPECT_EQ(chip.Contents()[5], 0xBEEF);
  EXPECT_EQ(ReadWord(chip, 5), 0x1234);
  EXPECT_EQ(Erase(chip), Status::Ok);
  EXPECT_EQ(ReadWord(chip, 5), 0x1234);
  EXPECT_EQ(ReadWord(chip, 6), 0xFFFF);

  chip.ReadBackAs(5, 0x5678);
  EXPECT_EQ(ReadWord(chip, 5), 0x5678);

  // It does not make a word past the EEPROM readable.
  chip.ReadBackAs(64, 0x0001);
  EXPECT_EQ(ReadWord(chip, 64), std::nullopt);
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "emulated_ft_chip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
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

// The braces follow the order of a USB setup packet: request type, request, value, index, length.
// 0xC0 marks a vendor request to the device with data coming in; the length of 2 is one 16-bit
// word, and index says which word.
SetupPacket ReadSetup(std::uint16_t index) { return {0xC0, 0x90, 0, index, 2}; }

// The word travels in the packet's value field, so the length is 0 and callers pass nullptr for
// data. The parameters are in the reverse of packet order: WriteSetup(6, 0xBEEF) gives {0x40,
// 0x91, 0xBEEF, 6, 0}.
SetupPacket WriteSetup(std::uint16_t index, std::uint16_t word) {
  return {0x40, 0x91, word, index, 0};
}

// An erase names no word; it applies to the EEPROM as a whole.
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
    // The index stays below 64, so it fits in bits that 0x3C00 leaves clear and the OR loses
    // nothing: word 17 is 0x3C11.
    words[i] = static_cast<std::uint16_t>(0x3C00 | i);
  }
  return words;
}

// The word a read answers, taken low byte first; nullopt when the chip
// stalls, which must leave the data stage alone.
std::optional<std::uint16_t> ReadWord(EmulatedFtChip& chip,
                                      std::uint16_t index) {
  // The 0x5A filler shows whether a stalled request wrote into the buffer.
  std::uint8_t data[2] = {0x5A, 0x5A};
  const usbhost::TransferResult result = chip.Control(ReadSetup(index), data);
  if (result.status != Status::Ok) {
    // EXPECT is used here because ASSERT macros return without a value and so cannot be used in a
    // function that returns one. A failure other than a stall is reported but still gives nullopt.
    EXPECT_EQ(result.status, Status::Stall);
    EXPECT_EQ(result.transferred, 0);
    EXPECT_EQ(data[0], 0x5A);
    EXPECT_EQ(data[1], 0x5A);
    return std::nullopt;
  }
  EXPECT_EQ(result.transferred, 2);
  // The shift binds tighter than the OR, so bytes 0x34, 0x12 become 0x34 | 0x1200 = 0x1234.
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
  // This must come before the reads below, since the chip records those as requests.
  EXPECT_TRUE(chip.Requests().empty());
  EXPECT_EQ(chip.Contents(), Filled(0xFFFF));
  for (int i = 0; i < kEepromWords; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ReadWord(chip, static_cast<std::uint16_t>(i)), 0xFFFF);
  }
}

TEST(EmulatedFtChipTest, EraseSetsEveryWordToFFFF) {
  EmulatedFtChip chip;
  // A new chip already holds 0xFFFF throughout, so without other contents first an erase that did
  // nothing would pass.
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
  // The indexes take in both ends of the EEPROM. 0xFF00 and 0x00FF are each other with their bytes
  // swapped, so a mixed-up byte order shows.
  const Case cases[] = {
      {0, 0x0000}, {1, 0x1234}, {31, 0xEC70}, {62, 0xFF00}, {63, 0x00FF}};
  EmulatedFtChip chip;
  Eeprom expected = Filled(0xFFFF);
  for (const Case& c : cases) {
    EXPECT_EQ(WriteWord(chip, c.index, c.word), Status::Ok);
    expected[c.index] = c.word;
  }
  // Comparing the whole EEPROM also catches a write that landed on a word outside the cases, since
  // those must still be 0xFFFF.
  EXPECT_EQ(chip.Contents(), expected);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(ReadWord(chip, c.index), c.word);
  }
  // Looks at the raw bytes, apart from the way ReadWord puts them together: 0x1234 must arrive as
  // 0x34, then 0x12.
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
  // The results are ignored on purpose: this test is about the record, and some of these requests
  // stall.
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
  // The sizes must match before the loop, which indexes expected by the positions in requests.
  ASSERT_EQ(requests.size(), std::size(expected));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].kind, expected[i].kind);
    EXPECT_EQ(requests[i].setup, expected[i].setup);
  }

  chip.ClearRequests();
  EXPECT_TRUE(chip.Requests().empty());
  // A request after the clearing starts the record again at entry 0.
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
  // Many rows differ from a valid request in a single field, so a chip that went by the request
  // number alone would accept them. ReadToInterface has 0xC1 where a read has 0xC0, and
  // SetLatencyOfTwoBytes is SetLatency(0x77) with 0x01 in the high byte of the value.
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
      {"SetLatencySentIn", {0xC0, 0x09, 0x0077, 0, 0}},
      {"SetLatencyWithData", {0x40, 0x09, 0x0077, 0, 1}},
      {"SetLatencyToPort1", {0x40, 0x09, 0x0077, 1, 0}},
      {"SetLatencyOfTwoBytes", {0x40, 0x09, 0x0177, 0, 0}},
      {"SetLatencyToInterface", {0x41, 0x09, 0x0077, 0, 0}},
      {"GetLatencySentOut", {0x40, 0x0A, 0, 0, 1}},
      {"GetLatencyOfTwoBytes", {0xC0, 0x0A, 0, 0, 2}},
      {"GetLatencyWithNoData", {0xC0, 0x0A, 0, 0, 0}},
      {"GetLatencyOfPort1", {0xC0, 0x0A, 0, 1, 1}},
      {"GetLatencyWithAValue", {0xC0, 0x0A, 0x0077, 0, 1}},
      {"StandardRequestNumber0A", {0x80, 0x0A, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh chip for each row keeps the record at one request and the latency timer at its
    // starting value.
    EmulatedFtChip chip;
    chip.SetContents(DistinctWords());
    // Eight bytes cover the longest length in the table, so a chip that wrongly answered would
    // still write inside the buffer.
    std::uint8_t data[8] = {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A};
    const usbhost::TransferResult result = chip.Control(c.setup, data);
    EXPECT_EQ(result.status, Status::Stall);
    EXPECT_EQ(result.transferred, 0);
    for (std::uint8_t byte : data) EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(chip.Contents(), DistinctWords());
    // 16 is the starting value; a SetLatency row that was wrongly obeyed would leave 0x77 here.
    EXPECT_EQ(chip.LatencyTimer(), 16);
    const auto requests = chip.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, RequestKind::Other);
    EXPECT_EQ(requests[0].setup, c.setup);
  }
}

// 64 words: an index past them is refused, not wrapped onto a real word.
TEST(EmulatedFtChipTest, IndexPastTheEepromStalls) {
  // Taken modulo 64 these would land on real words: 64, 128 and 0x100 on word 0, 65 on word 1 and
  // 0xFFFF on word 63. A wrapped read of 65 would answer 0x3C01 instead of stalling.
  for (const std::uint16_t index : {64, 65, 128, 0x100, 0x1234, 0xFFFF}) {
    SCOPED_TRACE(index);
    EmulatedFtChip chip;
    chip.SetContents(DistinctWords());
    EXPECT_EQ(ReadWord(chip, index), std::nullopt);
    EXPECT_EQ(WriteWord(chip, index, 0x0BAD), Status::Stall);
    EXPECT_EQ(chip.Contents(), DistinctWords());
    const auto requests = chip.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // A bad index does not change the kind: the request is still recorded as a read or a write,
    // unlike the malformed ones above, which become Other.
    EXPECT_EQ(requests[0].kind, RequestKind::ReadWord);
    EXPECT_EQ(requests[1].kind, RequestKind::WriteWord);
  }
}

// One parameter of the failure test; name becomes the end of the test's name and is what a failure
// message prints.
struct FailingKind {
  const char* name;
  RequestKind kind;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailingKind. Without it the parameter would be printed as raw bytes.
void PrintTo(const FailingKind& c, std::ostream* os) { *os << c.name; }

class FailRequestTest : public ::testing::TestWithParam<FailingKind> {};

// Three rounds of erase, write word r, read word r; the second request of
// one kind is told to fail.
TEST_P(FailRequestTest, FailsExactlyTheNthOfItsKind) {
  const RequestKind failing = GetParam().kind;
  EmulatedFtChip chip;
  // The count starts at 1 and runs per kind. Every round sends one request of each kind, so the
  // second of any kind falls in round 2.
  chip.FailRequest(failing, 2);
  Eeprom after_round_2{};
  std::optional<std::uint16_t> read_in_round_2;
  for (std::uint16_t round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    const bool fails_now = round == 2;
    // Each round has its own index and its own value, 0x1002 for round 2, so the contents show
    // which round a word came from.
    const std::uint16_t word = static_cast<std::uint16_t>(0x1000 + round);
    EXPECT_EQ(Erase(chip), fails_now && failing == RequestKind::Erase
                               ? Status::Stall
                               : Status::Ok);
    EXPECT_EQ(WriteWord(chip, round, word),
              fails_now && failing == RequestKind::WriteWord ? Status::Stall
                                                             : Status::Ok);
    const auto read = ReadWord(chip, round);
    if (fails_now) {
      // The contents are copied within round 2, because the erase of round 3 would wipe out what
      // the failure left behind.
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
  // The fill must come before word 2 is set, or it would wipe that too. After round 2 a failed
  // erase leaves 0x1001 in word 1 and 0x1002 in word 2; a failed write leaves the EEPROM erased; a
  // failed read leaves only word 2 set.
  if (failing != RequestKind::Erase) expected.fill(0xFFFF);
  if (failing != RequestKind::WriteWord) expected[2] = 0x1002;
  EXPECT_EQ(after_round_2, expected);
  if (failing == RequestKind::ReadWord) {
    EXPECT_EQ(read_in_round_2, std::nullopt);
  } else {
    // When the write was the one to fail, the read still works and answers the erased value,
    // 0xFFFF.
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

// The lambda supplies the suffix of each test's name; GoogleTest needs these to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FailRequestTest,
    ::testing::Values(FailingKind{"ReadWord", RequestKind::ReadWord},
                      FailingKind{"WriteWord", RequestKind::WriteWord},
                      FailingKind{"Erase", RequestKind::Erase}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmulatedFtChipTest, FailureCountIsOverTheChipsLifeNotTheRecord) {
  EmulatedFtChip chip;
  // Both orders stand side by side for the same kind: the second one does not replace the first,
  // so writes 2 and 4 stall.
  chip.FailRequest(RequestKind::WriteWord, 2);
  chip.FailRequest(RequestKind::WriteWord, 4);
  EXPECT_EQ(WriteWord(chip, 0, 0x0001), Status::Ok);
  // Only the record is emptied. If the count restarted here, the next write would be number 1 and
  // would succeed.
  chip.ClearRequests();
  EXPECT_EQ(WriteWord(chip, 0, 0x0002), Status::Stall);
  EXPECT_EQ(WriteWord(chip, 0, 0x0003), Status::Ok);
  EXPECT_EQ(WriteWord(chip, 0, 0x0004), Status::Stall);
  EXPECT_EQ(WriteWord(chip, 0, 0x0005), Status::Ok);
  // A write replaces the word even without an erase before it: 0x0003 and then 0x0005 leave
  // 0x0005, not their AND.
  EXPECT_EQ(chip.Contents()[0], 0x0005);
}

TEST(EmulatedFtChipTest, ReadBackAsChangesOnlyWhatReadsOfThatWordAnswer) {
  EmulatedFtChip chip;
  chip.SetContents(DistinctWords());
  // The substitute sits over the reads alone; Contents() goes on showing what the word really
  // holds.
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

  // A second call for the same word replaces the first substitute.
  chip.ReadBackAs(5, 0x5678);
  EXPECT_EQ(ReadWord(chip, 5), 0x5678);

  // It does not make a word past the EEPROM readable.
  chip.ReadBackAs(64, 0x0001);
  EXPECT_EQ(ReadWord(chip, 64), std::nullopt);
}

// One read, counted among the reads alone, answers wrong; the ones before
// and after it, of the same word too, answer what the word holds.
TEST(EmulatedFtChipTest, ReadOnceAsChangesOnlyThatOneRead) {
  EmulatedFtChip chip;
  chip.SetContents(DistinctWords());
  // The 3 is the position of a read in the chip's life, not a word index. The write below does not
  // count, so the third read of word 5 is the one that answers 0x1234.
  chip.ReadOnceAs(3, 0x1234);
  EXPECT_EQ(WriteWord(chip, 7, 0x3C07), Status::Ok);  // not a read
  EXPECT_EQ(ReadWord(chip, 5), 0x3C05);
  EXPECT_EQ(ReadWord(chip, 5), 0x3C05);
  EXPECT_EQ(ReadWord(chip, 5), 0x1234);
  EXPECT_EQ(ReadWord(chip, 5), 0x3C05);
  EXPECT_EQ(chip.Contents(), DistinctWords());

  // A read the chip refuses stays refused.
  chip.ReadOnceAs(5, 0x1234);
  // Four reads went before, so this is read 5, the one the order above names; the stall for an
  // index past the end still wins over the substitute.
  EXPECT_EQ(ReadWord(chip, 64), std::nullopt);
}

// ---------------------------------------------------------------------------
// The kinds of chip: what each reports, and what its latency timer, erase
// and writes do.

using virtual_converter::ChipProfile;

// The timer value fills the low byte of the value field. The high byte and the index stay 0; the
// chip stalls the request otherwise.
SetupPacket SetLatency(std::uint8_t latency) {
  return {0x40, 0x09, latency, 0, 0};
}

// The latency timer's value; nullopt when the chip stalls the request.
std::optional<std::uint8_t> GetLatency(EmulatedFtChip& chip) {
  std::uint8_t data[1] = {0x5A};
  const usbhost::TransferResult result =
      chip.Control({0xC0, 0x0A, 0, 0, 1}, data);
  if (result.status != Status::Ok) {
    EXPECT_EQ(data[0], 0x5A);
    return std::nullopt;
  }
  EXPECT_EQ(result.transferred, 1);
  return data[0];
}

// Distinct words, then an erase and a linear write of words 0..63 of
// 0x1200 | i, with or without the unlock first.
Eeprom AfterLinearWrite(EmulatedFtChip& chip, bool unlocked) {
  chip.SetContents(DistinctWords());
  // The unlock is a latency timer of 0x77. Its result is ignored because a chip without the timer,
  // such as the FT232AM, stalls it and must still go through the rest.
  if (unlocked) chip.Control(SetLatency(0x77), nullptr);
  // Erase and writes answer Ok on every profile, even where nothing is stored; only the contents
  // returned at the end tell the chips apart.
  EXPECT_EQ(Erase(chip), Status::Ok);
  // Ascending order matters to the FT232R, which holds an even word back until an odd one is
  // written. Ending on word 63 leaves none waiting.
  for (int i = 0; i < kEepromWords; ++i) {
    EXPECT_EQ(WriteWord(chip, static_cast<std::uint16_t>(i),
                        static_cast<std::uint16_t>(0x1200 | i)),
              Status::Ok);
  }
  return chip.Contents();
}

// What the EEPROM holds when every write of AfterLinearWrite took effect in full.
Eeprom Linear() {
  Eeprom words;
  for (int i = 0; i < kEepromWords; ++i) {
    words[i] = static_cast<std::uint16_t>(0x1200 | i);
  }
  return words;
}

// What is left when the erase did nothing and writes can only clear bits. Word 5 is 0x3C05 &
// 0x1205 = 0x1005.
Eeprom DistinctAndLinear() {
  Eeprom words;
  for (int i = 0; i < kEepromWords; ++i) {
    words[i] = DistinctWords()[i] & Linear()[i];
  }
  return words;
}

// What one profile is expected to report and to hold after AfterLinearWrite.
struct ProfileCase {
  const char* name;
  ChipProfile profile;
  std::uint16_t release;
  // When false, both setting and getting the timer must stall.
  bool latency_timer;
  Eeprom locked_write;    // after AfterLinearWrite without the unlock
  Eeprom unlocked_write;  // and with it
};

void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

class ChipProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ChipProfileTest, ReportsItsRelease) {
  EXPECT_EQ(EmulatedFtChip(GetParam().profile).DeviceRelease(),
            GetParam().release);
}

TEST_P(ChipProfileTest, LatencyTimerStartsAt16AndKeepsWhatIsSet) {
  const ProfileCase& c = GetParam();
  EmulatedFtChip chip(c.profile);
  // LatencyTimer() answers 16 even for a chip that stalls the latency requests.
  EXPECT_EQ(chip.LatencyTimer(), 16);
  if (!c.latency_timer) {
    EXPECT_EQ(GetLatency(chip), std::nullopt);
    EXPECT_EQ(chip.Control(SetLatency(0x77), nullptr).status, Status::Stall);
    EXPECT_EQ(chip.LatencyTimer(), 16);
  } else {
    EXPECT_EQ(GetLatency(chip), 16);
    // 0x77 is the unlocking value; 1 and 0xFF test values near and at the ends of the byte.
    for (const std::uint8_t latency : {0x77, 1, 0xFF}) {
      EXPECT_EQ(chip.Control(SetLatency(latency), nullptr).status, Status::Ok);
      EXPECT_EQ(GetLatency(chip), latency);
      EXPECT_EQ(chip.LatencyTimer(), latency);
    }
  }
  // Recorded as what they are, stalled or not.
  for (const auto& request : chip.Requests()) {
    EXPECT_TRUE(request.kind == RequestKind::GetLatencyTimer ||
                request.kind == RequestKind::SetLatencyTimer);
  }
}

TEST_P(ChipProfileTest, WritesAndEraseKeepWhatTheChipKeeps) {
  const ProfileCase& c = GetParam();
  EmulatedFtChip locked(c.profile);
  EXPECT_EQ(AfterLinearWrite(locked, false), c.locked_write);
  // The second run needs a chip of its own, so that nothing from the locked run carries over into
  // it.
  EmulatedFtChip unlocked(c.profile);
  EXPECT_EQ(AfterLinearWrite(unlocked, true), c.unlocked_write);
  // Reads answer what the chip holds.
  EXPECT_EQ(ReadWord(unlocked, 7), c.unlocked_write[7]);
}

// Only the FT232R has different contents with and without the unlock. The clones report the same
// release, 0x0600, so they are told apart from it only by what they store: CloneCommitsAtOnce, for
// one, takes writes while locked.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ChipProfileTest,
    ::testing::Values(
        ProfileCase{"FT232AM", ChipProfile::FT232AM, 0x0200, false, Linear(),
                    Linear()},
        ProfileCase{"FT232BM", ChipProfile::FT232BM, 0x0400, true, Linear(),
                    Linear()},
        // The erase is inert; writes take only after the unlock.
        ProfileCase{"FT232R", ChipProfile::FT232R, 0x0600, true,
                    DistinctWords(), Linear()},
        ProfileCase{"CloneStoresNothing", ChipProfile::CloneStoresNothing,
                    0x0600, true, DistinctWords(), DistinctWords()},
        ProfileCase{"CloneStoresAnd", ChipProfile::CloneStoresAnd, 0x0600, true,
                    DistinctAndLinear(), DistinctAndLinear()},
        ProfileCase{"CloneCommitsAtOnce", ChipProfile::CloneCommitsAtOnce,
                    0x0600, true, Linear(), Linear()}),
    [](const auto& info) { return info.param.name; });

// A genuine FT232R latches an even word until the next odd one.
TEST(EmulatedFt232RTest, EvenWordWaitsForTheNextOddWrite) {
  EmulatedFtChip chip(ChipProfile::FT232R);
  chip.SetContents(DistinctWords());
  chip.Control(SetLatency(0x77), nullptr);
  // The write answers Ok although the word is only waiting; the read below still gives 0x3C04.
  EXPECT_EQ(WriteWord(chip, 4, 0xAAAA), Status::Ok);
  EXPECT_EQ(ReadWord(chip, 4), DistinctWords()[4]);
  // Writing the odd word stores both: the waiting word 4 and word 5 itself.
  EXPECT_EQ(WriteWord(chip, 5, 0xBBBB), Status::Ok);
  EXPECT_EQ(ReadWord(chip, 4), 0xAAAA);
  EXPECT_EQ(ReadWord(chip, 5), 0xBBBB);
  // A later even word replaces the one waiting; the last one waits forever.
  EXPECT_EQ(WriteWord(chip, 8, 0xCCCC), Status::Ok);
  EXPECT_EQ(WriteWord(chip, 10, 0xDDDD), Status::Ok);
  EXPECT_EQ(WriteWord(chip, 11, 0xEEEE), Status::Ok);
  EXPECT_EQ(WriteWord(chip, 62, 0x1111), Status::Ok);
  // Words 8 and 62 are absent from this list and keep 0x3C08 and 0x3C3E: 0xCCCC was displaced by
  // the write to word 10, and no odd write followed word 62.
  Eeprom expected = DistinctWords();
  expected[4] = 0xAAAA;
  expected[5] = 0xBBBB;
  expected[10] = 0xDDDD;
  expected[11] = 0xEEEE;
  EXPECT_EQ(chip.Contents(), expected);
  // Writes stop taking once the latency timer holds anything else.
  chip.Control(SetLatency(16), nullptr);
  // With the timer at 0x77 this odd write would store word 63 and the waiting word 62. At 16 it
  // still answers Ok but changes neither.
  EXPECT_EQ(WriteWord(chip, 63, 0x2222), Status::Ok);
  EXPECT_EQ(chip.Contents(), expected);
}

// Past its 64 words an FT232R has factory data that writes never reach,
// then words that read 0xFFFF; a 93C46 chip refuses both.
TEST(EmulatedFt232RTest, FactoryWordsStayAndLaterWordsReadFFFF) {
  EmulatedFtChip chip(ChipProfile::FT232R);
  // Unlocked first, so that the lock cannot be the reason the factory words stay as they are.
  chip.Control(SetLatency(0x77), nullptr);
  std::vector<std::optional<std::uint16_t>> factory;
  for (std::uint16_t index = 0x40; index < 0x50; ++index) {
    factory.push_back(ReadWord(chip, index));
    ASSERT_NE(factory.back(), std::nullopt);
  }
  EXPECT_NE(factory[3], 0xFFFF);  // the chip ID
  EXPECT_NE(factory[4], 0xFFFF);
  // Runs two words beyond the factory data, which ends at 0x4F, to cover the words that read
  // 0xFFFF as well.
  for (std::uint16_t index = 0x40; index < 0x52; ++index) {
    EXPECT_EQ(WriteWord(chip, index, 0x0000), Status::Ok);
  }
  for (std::uint16_t index = 0x40; index < 0x50; ++index) {
    EXPECT_EQ(ReadWord(chip, index), factory[index - 0x40]);
  }
  for (const std::uint16_t index : {0x50, 0x51, 0x7F, 0xFFFF}) {
    EXPECT_EQ(ReadWord(chip, index), 0xFFFF);
  }
  // The writes of 0x0000 answered Ok, so this also proves that none of them wrapped round into the
  // first 64 words.
  EXPECT_EQ(chip.Contents(), Filled(0xFFFF));
}

// The fault knobs hold for the new requests too.
TEST(EmulatedFtChipTest, LatencyRequestsCanBeFailed) {
  EmulatedFtChip chip(ChipProfile::FT232R);
  // Each kind has its own count. The first set stalls and leaves the timer at 16, and the second
  // takes. The second get stalls, and the third shows that 0x77 was kept through it.
  chip.FailRequest(RequestKind::SetLatencyTimer, 1);
  chip.FailRequest(RequestKind::GetLatencyTimer, 2);
  EXPECT_EQ(chip.Control(SetLatency(0x77), nullptr).status, Status::Stall);
  EXPECT_EQ(GetLatency(chip), 16);
  EXPECT_EQ(chip.Control(SetLatency(0x77), nullptr).status, Status::Ok);
  EXPECT_EQ(GetLatency(chip), std::nullopt);
  EXPECT_EQ(GetLatency(chip), 0x77);
}

}  // namespace

// SPDX-License-Identifier: MIT
// The faults a harness shows a kernel: a converter that goes silent, one
// unplugged at a request, and one unplugged from outside.
#include <gtest/gtest.h>

#include "server_fixture.h"
#include "support/factory_words.h"

namespace usbip_test {
namespace {

using usbip_converter::ControlOutcome;

class FaultsTest : public ServerTest {
 protected:
  FaultsTest()
      : chip_(ChipHolding(reprogram_run::FactoryWords())),
        busid_(server_.Export(chip_)) {}

  // Submits `setup` and unlinks it at once: the unlink's status, which is
  // -ECONNRESET only for a request left unanswered; a RET_SUBMIT before the
  // RET_UNLINK fails the test.
  std::optional<std::int32_t> UnlinkedAfter(Client& client,
                                            const ControlSetup& setup) {
    const std::uint32_t seqnum = client.NextSeqnum();
    const std::uint32_t unlink = client.NextSeqnum();
    if (!client.Submit(seqnum, 0, setup.type & 0x80 ? kIn : kOut, setup,
                       setup.length) ||
        !client.Unlink(unlink, seqnum)) {
      return std::nullopt;
    }
    const auto reply = client.Next();
    if (!reply) return std::nullopt;
    EXPECT_EQ(reply->command, 4u) << "answered: " << reply->seqnum;
    EXPECT_EQ(reply->seqnum, unlink);
    return reply->status;
  }

  std::shared_ptr<EmulatedFtChip> chip_;
  std::string busid_;
};

TEST_F(FaultsTest, SilentFromTheKthRequestAnswersNothingButUnlinks) {
  server_.SilentFrom(busid_, RequestKind::ReadWord, 2);
  auto client = Imported(busid_);
  const auto first = client->Control(ReadWord(0));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->data, (Bytes{0x00, 0xC0}));

  EXPECT_EQ(UnlinkedAfter(*client, ReadWord(1)), kUnlinked);
  // Every later request, of any kind, and bulk transfers too.
  EXPECT_EQ(UnlinkedAfter(*client, WriteWord(3, 0)), kUnlinked);
  EXPECT_EQ(UnlinkedAfter(*client, GetDescriptor(1, 0, 0, 18)), kUnlinked);
  const std::uint32_t in = client->NextSeqnum();
  const std::uint32_t unlink = client->NextSeqnum();
  ASSERT_TRUE(client->Submit(in, 1, kIn, {0, 0, 0, 0, 0}, 64));
  ASSERT_TRUE(client->Unlink(unlink, in));
  const auto reply = client->Next();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->seqnum, unlink);
  EXPECT_EQ(reply->status, kUnlinked);

  EXPECT_EQ(chip_->Requests().size(), 1u)
      << "only the answered read reached it";
  EXPECT_EQ(chip_->Contents(), reprogram_run::FactoryWords());
  const auto log = server_.ControlLog(busid_);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].outcome, ControlOutcome::Answered);
  for (std::size_t i = 1; i < log.size(); ++i) {
    EXPECT_EQ(log[i].outcome, ControlOutcome::Withheld) << i;
  }
}

TEST_F(FaultsTest, AnInHeldWhenTheConverterFallsSilentIsNeverAnswered) {
  server_.SilentFrom(busid_, RequestKind::Erase, 1);
  auto client = Imported(busid_);
  ASSERT_TRUE(client->Control(SetLatency(255)));
  const std::uint32_t in = client->NextSeqnum();
  ASSERT_TRUE(client->Submit(in, 1, kIn, {0, 0, 0, 0, 0}, 64));
  EXPECT_EQ(UnlinkedAfter(*client, Erase()), kUnlinked);
  const std::uint32_t unlink = client->NextSeqnum();
  ASSERT_TRUE(client->Unlink(unlink, in));
  const auto reply = client->Next();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->command, 4u);
  EXPECT_EQ(reply->status, kUnlinked);
}

TEST_F(FaultsTest, UnplugAtTheKthRequestClosesTheConnectionBeforeIt) {
  server_.UnplugAt(busid_, RequestKind::WriteWord, 2);
  auto client = Imported(busid_);
  const auto first = client->Control(WriteWord(0, 0x1111));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 0);
  ASSERT_TRUE(
      client->Submit(client->NextSeqnum(), 0, kOut, WriteWord(1, 0x2222), 0));
  EXPECT_TRUE(client->ClosedByServer()) << "no answer, the connection gone";

  Eeprom expected = reprogram_run::FactoryWords();
  expected[0] = 0x1111;
  EXPECT_EQ(chip_->Contents(), expected) << "the second write never reached it";
  const auto log = server_.ControlLog(busid_);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].outcome, ControlOutcome::Unplugged);
  EXPECT_EQ(log[1].setup.wIndex, 1);

  // Plugged in again, it answers: the fault was the second write alone.
  ASSERT_TRUE(Eventually([&] { return !server_.Imported(busid_); }));
  auto again = Imported(busid_);
  const auto third = again->Control(WriteWord(1, 0x3333));
  ASSERT_TRUE(third);
  EXPECT_EQ(third->status, 0);
  EXPECT_EQ(chip_->Contents()[1], 0x3333);
}

TEST_F(FaultsTest, WithdrawClosesTheConnectionAndLeavesTheConverterToImport) {
  // Over and over, so that a withdrawal that returned before the
  // connection let go would show.
  for (int replug = 0; replug < 50; ++replug) {
    auto client = Imported(busid_);
    ASSERT_TRUE(server_.Imported(busid_));
    server_.Withdraw(busid_);
    ASSERT_FALSE(server_.Imported(busid_)) << replug;
    EXPECT_TRUE(client->ClosedByServer());
  }
  auto again = Imported(busid_);
  const auto reply = again->Control(ReadWord(2));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 0);
  // Nothing imported: nothing to end.
  again->Disconnect();
  ASSERT_TRUE(Eventually([&] { return !server_.Imported(busid_); }));
  server_.Withdraw(busid_);
  server_.Withdraw("1-9");
  EXPECT_FALSE(server_.Imported(busid_));
}

}  // namespace
}  // namespace usbip_test

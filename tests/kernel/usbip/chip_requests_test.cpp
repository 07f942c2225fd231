// SPDX-License-Identifier: MIT
// The EEPROM's and the latency timer's requests reach the chip unchanged, so
// its profile decides; a stall comes back as -EPIPE.
#include <gtest/gtest.h>

#include <vector>

#include "server_fixture.h"
#include "support/factory_words.h"

namespace usbip_test {
namespace {

constexpr ChipProfile kProfiles[] = {
    ChipProfile::FT232AM,        ChipProfile::FT232BM,
    ChipProfile::FT232R,         ChipProfile::CloneStoresNothing,
    ChipProfile::CloneStoresAnd, ChipProfile::CloneCommitsAtOnce,
};

// A run's worth of requests: the unlock, an erase, writes of an even and an
// odd word, reads of them, of a word past the 64 and of the latency timer.
std::vector<ControlSetup> Requests() {
  return {SetLatency(0x77),     {0xC0, 0x0A, 0, 0, 1}, Erase(),
          WriteWord(4, 0x1234), WriteWord(5, 0x0F0F),  ReadWord(4),
          ReadWord(5),          ReadWord(0x43),        SetLatency(16),
          {0x40, 0x92, 0, 0, 0}};
}

struct Outcome {
  std::int32_t status;
  Bytes data;
};

using ChipRequestsTest = ServerTest;

TEST_F(ChipRequestsTest, EachProfileAnswersThroughTheServerAsItDoesDirectly) {
  for (ChipProfile profile : kProfiles) {
    SCOPED_TRACE(virtual_converter::TraitsOf(profile).name);
    auto served = ChipHolding(reprogram_run::FactoryWords(), profile);
    auto direct = ChipHolding(reprogram_run::FactoryWords(), profile);
    auto client = Imported(server_.Export(served));
    for (const ControlSetup& setup : Requests()) {
      const auto reply = client->Control(setup);
      ASSERT_TRUE(reply);
      std::uint8_t data[2] = {};
      const usbhost::TransferResult result = direct->Control(
          {setup.type, setup.request, setup.value, setup.index, setup.length},
          data);
      const Outcome expected =
          result.status == usbhost::Status::Ok
              ? Outcome{0, Bytes(data, data + result.transferred)}
              : Outcome{kStall, {}};
      EXPECT_EQ(reply->status, expected.status)
          << std::hex << int(setup.request) << " " << setup.index;
      EXPECT_EQ(reply->data, expected.data)
          << std::hex << int(setup.request) << " " << setup.index;
    }
    EXPECT_EQ(served->Contents(), direct->Contents());
    EXPECT_EQ(served->LatencyTimer(), direct->LatencyTimer());
    EXPECT_EQ(served->Requests().size(), Requests().size());
  }
}

TEST_F(ChipRequestsTest, AFailedRequestOfTheChipStallsAndIsLoggedSo) {
  auto chip = ChipHolding(reprogram_run::FactoryWords());
  chip->FailRequest(RequestKind::WriteWord, 2);
  const std::string busid = server_.Export(chip);
  auto client = Imported(busid);
  for (std::int32_t expected : {0, kStall, 0}) {
    const auto reply = client->Control(WriteWord(7, 0xAAAA));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, expected);
  }
  // An unknown vendor request goes to the chip too, which refuses it.
  const auto unknown = client->Control({0xC0, 0x55, 0, 0, 4});
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, kStall);
  EXPECT_TRUE(unknown->data.empty());
  EXPECT_EQ(chip->Requests().size(), 4u);

  const auto log = server_.ControlLog(busid);
  ASSERT_EQ(log.size(), 4u);
  const std::int32_t statuses[] = {0, kStall, 0, kStall};
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].outcome, usbip_converter::ControlOutcome::Answered);
    EXPECT_EQ(log[i].status, statuses[i]) << i;
  }
  EXPECT_EQ(log[3].setup.bRequest, 0x55);
  EXPECT_EQ(log[3].setup.wLength, 4);
}

}  // namespace
}  // namespace usbip_test

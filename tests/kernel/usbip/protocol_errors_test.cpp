// SPDX-License-Identifier: MIT
// Clients that break the protocol or go away mid-request lose their own
// connection, and the server goes on serving everyone else.
#include <gtest/gtest.h>

#include <thread>

#include "device_session.h"
#include "server_fixture.h"
#include "support/factory_words.h"

namespace usbip_test {
namespace {

// Checks that a bad operation, a bad URB, one waiting URB too many or the server's end closes the
// connection, and that the converter can be imported again after a client's fault. OperationHeader
// and UrbHeader build raw bytes, so that a test can send headers that are wrong or cut short. The
// fixture exports one converter, and ExpectStillServing ends several tests by waiting until it is
// free, then listing, importing and reading it. Where the client leaves first, the server frees
// the converter in its own time, so tests poll Imported before they import again.
Bytes OperationHeader(std::uint16_t version, std::uint16_t code) {
  Bytes bytes;
  Put16(bytes, version);
  Put16(bytes, code);
  Put32(bytes, 0);
  return bytes;
}

// A URB header with `command` and the rest as a submit on endpoint 0.
Bytes UrbHeader(std::uint32_t command, std::uint32_t devid,
                std::uint32_t direction, std::uint32_t length,
                std::uint32_t packets) {
  Bytes bytes;
  // Ten 32-bit fields fill bytes 0 to 39: the endpoint is at 16, the length at 24 and the packet
  // count at 32. Tests patch bytes by these offsets, so the order must stay.
  for (std::uint32_t field :
       {command, 1u, devid, direction, 0u, 0u, length, 0u, packets, 0u}) {
    Put32(bytes, field);
  }
  // The setup packet takes bytes 40 to 47, which makes the header 48 bytes long; its last two
  // bytes are wLength 2, low byte first.
  bytes.insert(bytes.end(), {0x80, 0x00, 0, 0, 0, 0, 2, 0});
  return bytes;
}

class ProtocolErrorsTest : public ServerTest {
 protected:
  ProtocolErrorsTest()
      : chip_(ChipHolding(reprogram_run::FactoryWords())),
        busid_(server_.Export(chip_)) {}

  // The server still lists and imports the converter.
  void ExpectStillServing() {
    ASSERT_TRUE(Eventually([&] { return !server_.Imported(busid_); }));
    Client lister(server_.Port());
    const auto list = lister.DeviceList();
    ASSERT_TRUE(list);
    // An imported converter is left out of the list, so finding one entry also shows that it was
    // given back.
    EXPECT_EQ(list->size(), 1u);
    auto client = Imported(busid_);
    const auto reply = client->Control(ReadWord(0));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 0);
  }

  std::shared_ptr<EmulatedFtChip> chip_;
  std::string busid_;
};

TEST_F(ProtocolErrorsTest, ABadOperationEndsItsConnection) {
  const Bytes rows[] = {
      OperationHeader(0x0111, 0x8004),  // unknown operation
      OperationHeader(0x0110, 0x8005),  // another version
      OperationHeader(0x0111, 0x0005),  // a reply, not a request
  };
  for (const Bytes& row : rows) {
    Client client(server_.Port());
    ASSERT_TRUE(client.Send(row));
    EXPECT_TRUE(client.ClosedByServer());
  }
  ExpectStillServing();
}

TEST_F(ProtocolErrorsTest, AShortHeaderThenSilenceHoldsOnlyItsOwnConnection) {
  const std::string other =
      server_.Export(ChipHolding(reprogram_run::FactoryWords()));
  Client half(server_.Port());
  ASSERT_TRUE(half.Send({0x01, 0x11, 0x80}));
  auto stalled = Imported(busid_);
  // The server is left waiting for the other 28 bytes of the header while busid_ stays imported,
  // which is why the list below holds the other converter alone.
  ASSERT_TRUE(stalled->Send(Bytes(20, 0)));  // a URB header's first 20

  Client lister(server_.Port());
  const auto list = lister.DeviceList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].busid, other);
  auto client = Imported(other);
  const auto reply = client->Control(ReadWord(0));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 0);
  EXPECT_TRUE(server_.Imported(busid_));
}

TEST_F(ProtocolErrorsTest, ABadUrbEndsTheImportAndFreesTheConverter) {
  // Bus 1 in the upper half and device number 1 in the lower, as ExportedDevice::DevId puts them
  // together for port 1.
  constexpr std::uint32_t kDevId = 1 << 16 | 1;
  constexpr std::uint32_t kLimit = 1 << 20;
  struct Row {
    const char* name;
    Bytes urb;
  };
  const Row rows[] = {
      {"unknown_command", UrbHeader(7, kDevId, 1, 2, 0)},
      {"a_reply", UrbHeader(3, kDevId, 1, 2, 0)},
      {"another_devid", UrbHeader(1, kDevId + 1, 1, 2, 0)},
      {"no_direction", UrbHeader(1, kDevId, 2, 2, 0)},
      {"isochronous", UrbHeader(1, kDevId, 1, 2, 1)},
      {"one_past_the_length", UrbHeader(1, kDevId, 1, kLimit + 1, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto client = Imported(busid_);
    ASSERT_TRUE(client->Send(row.urb));
    EXPECT_TRUE(client->ClosedByServer());
    ASSERT_TRUE(Eventually([&] { return !server_.Imported(busid_); }));
  }
  // The URBs carry a setup packet that would be valid on endpoint 0, so an empty log shows they
  // were turned away before reaching the chip.
  EXPECT_TRUE(chip_->Requests().empty());
  ExpectStillServing();
}

// The limit itself is allowed; one byte more is the one_past_the_length row above. The loop keeps
// at most 64 KiB of this data, yet the whole length is reported as sent, since SerialPort::Send
// drops the excess without an error.
TEST_F(ProtocolErrorsTest, TheLongestTransferIsTaken) {
  auto client = Imported(busid_);
  const Bytes data(1 << 20, 0x5A);
  ASSERT_TRUE(client->Submit(1, 2, kOut, {0, 0, 0, 0, 0}, 1 << 20, data));
  const auto reply = client->Next();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 0);
  EXPECT_EQ(reply->actual_length, 1u << 20);
}

TEST_F(ProtocolErrorsTest, OnePastTheMostUrbsLeftWaitingEndsTheConnection) {
  // Silent, the converter leaves every URB waiting for as long as the test
  // needs.
  server_.SilentFrom(busid_, RequestKind::ReadWord, 1);
  auto client = Imported(busid_);
  // This read makes the converter silent and stays unanswered itself, so it counts as the first
  // waiting URB; the loop adds 255 more to reach 256.
  ASSERT_TRUE(client->Submit(client->NextSeqnum(), 0, kIn, ReadWord(0), 2));
  for (std::size_t i = 1; i < usbip_converter::kMaxPendingUrbs; ++i) {
    ASSERT_TRUE(
        client->Submit(client->NextSeqnum(), 1, kIn, {0, 0, 0, 0, 0}, 64));
  }
  // At the most, one taken back makes room for one more.
  const std::uint32_t unlink = client->NextSeqnum();
  // Sequence numbers are consecutive, so unlink - 1 is the IN submitted last. Submits get no reply
  // from a silent converter, so the answer to an unlink is what shows that the connection is still
  // open.
  ASSERT_TRUE(client->Unlink(unlink, unlink - 1));
  const auto reply = client->Next();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->seqnum, unlink);
  EXPECT_EQ(reply->status, kUnlinked);
  ASSERT_TRUE(
      client->Submit(client->NextSeqnum(), 1, kIn, {0, 0, 0, 0, 0}, 64));
  const std::uint32_t last = client->NextSeqnum();
  ASSERT_TRUE(client->Unlink(last, last - 1));
  const auto still = client->Next();
  ASSERT_TRUE(still) << "the connection is still there at the most";
  EXPECT_EQ(still->status, kUnlinked);
  ASSERT_TRUE(
      client->Submit(client->NextSeqnum(), 1, kIn, {0, 0, 0, 0, 0}, 64));
  // The unlink left 255 waiting and the submit before this one made it 256 again, so this is the
  // 257th and ends the connection.
  ASSERT_TRUE(
      client->Submit(client->NextSeqnum(), 1, kIn, {0, 0, 0, 0, 0}, 64));
  EXPECT_TRUE(client->ClosedByServer());
}

TEST_F(ProtocolErrorsTest, AClientGoneMidRequestFreesTheConverterUnchanged) {
  struct Row {
    const char* name;
    Bytes bytes;
  };
  // A write of one word with its data stage promised and missing, a held
  // IN, a header cut short.
  Bytes write_header = UrbHeader(1, 1 << 16 | 1, 0, 2, 0);
  // Bytes 40 and 41 are the setup packet's request type and request. The header's length field
  // promises two bytes of OUT data, and the client leaves without sending them.
  write_header[40] = 0x40;
  write_header[41] = 0x91;
  const Row rows[] = {
      {"data_stage_missing", write_header},
      {"held_in",
       [] {
         Bytes in = UrbHeader(1, 1 << 16 | 1, 1, 64, 0);
         // Byte 19 is the low byte of the big-endian endpoint field that starts at byte 16.
         in[19] = 1;  // bulk IN
         return in;
       }()},
      {"header_cut_short", Bytes(30, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto client = Imported(busid_);
    // With the longest latency the held IN is still waiting when the client leaves, instead of
    // having been answered with status bytes.
    ASSERT_TRUE(client->Control(SetLatency(255)));
    ASSERT_TRUE(client->Send(row.bytes));
    client->Disconnect();
    ASSERT_TRUE(Eventually([&] { return !server_.Imported(busid_); }));
  }
  EXPECT_EQ(chip_->Contents(), reprogram_run::FactoryWords());
  ExpectStillServing();
}

TEST_F(ProtocolErrorsTest, TwoClientsAtOnceEachLoopTheirOwnBytes) {
  const std::string other =
      server_.Export(ChipHolding(reprogram_run::FactoryWords()));
  auto first = Imported(busid_);
  auto second = Imported(other);
  // The result goes out through ok, which the test reads after joining the threads. Once a step
  // fails, the later ones are skipped, so no reply is awaited for a URB that was not sent.
  const auto loop = [](Client& client, std::uint8_t mark, bool& ok) {
    ok = true;
    for (int round = 0; round < 50 && ok; ++round) {
      // One client sends values 0x00 to 0x31 and the other 0x80 to 0xB1, so a byte that strayed
      // between the connections could not pass for the receiver's own.
      const Bytes data(30, static_cast<std::uint8_t>(mark + round));
      ok = client.Submit(client.NextSeqnum(), 2, kOut, {0, 0, 0, 0, 0}, 30,
                         data);
      const auto out = ok ? client.Next() : std::nullopt;
      ok = out && out->status == 0 &&
           client.Submit(client.NextSeqnum(), 1, kIn, {0, 0, 0, 0, 0}, 64);
      // The OUT has been answered by now, so its 30 bytes are in the loop and come back behind the
      // status bytes in a single 32-byte packet.
      const auto in = ok ? client.Next() : std::nullopt;
      Bytes expected = {0x31, 0x60};
      expected.insert(expected.end(), data.begin(), data.end());
      ok = in && in->data == expected;
    }
  };
  bool first_ok = false;
  bool second_ok = false;
  std::thread one([&] { loop(*first, 0x00, first_ok); });
  std::thread two([&] { loop(*second, 0x80, second_ok); });
  one.join();
  two.join();
  EXPECT_TRUE(first_ok);
  EXPECT_TRUE(second_ok);
  Client lister(server_.Port());
  const auto list = lister.DeviceList();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->empty()) << "both are imported";
}

// Three clients are in different states when the server goes: one has an IN held, one has sent a
// single byte of an operation, and one has sent nothing. The server is on the heap so that it can
// be destroyed while they are still connected.
TEST(ServerLifetime, EndsWithClientsStillConnectedAndTellsThemSo) {
  auto server = std::make_unique<usbip_converter::Server>(0);
  ASSERT_NE(server->Port(), 0);
  const std::string busid =
      server->Export(ChipHolding(reprogram_run::FactoryWords()));
  Client importer(server->Port());
  ASSERT_EQ(importer.Import(busid).status, 0u);
  ASSERT_TRUE(importer.Control(SetLatency(255)));
  ASSERT_TRUE(
      importer.Submit(importer.NextSeqnum(), 1, kIn, {0, 0, 0, 0, 0}, 64));
  Client half(server->Port());
  ASSERT_TRUE(half.Send({0x01}));
  Client idle(server->Port());
  ASSERT_TRUE(Eventually([&] { return server->Imported(busid); }));
  server.reset();
  EXPECT_TRUE(importer.ClosedByServer());
  EXPECT_TRUE(half.ClosedByServer());
  EXPECT_TRUE(idle.ClosedByServer());
}

// Port 0 asks the system for a free port, so a server that is listening reports another number,
// and 0 is left to mean that it could not listen.
TEST(ServerLifetime, APortInUseIsReportedAsNone) {
  usbip_converter::Server first(0);
  ASSERT_NE(first.Port(), 0);
  usbip_converter::Server second(first.Port());
  EXPECT_EQ(second.Port(), 0);
}

}  // namespace
}  // namespace usbip_test

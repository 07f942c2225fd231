// SPDX-License-Identifier: MIT
// The serial-port side: the vendor requests ftdi_sio sends at probe and
// open, and bytes looped from bulk OUT back to bulk IN behind the two
// modem-status bytes of every packet.
#include "serial_port.h"

#include <gtest/gtest.h>

#include <numeric>

#include "server_fixture.h"
#include "support/factory_words.h"

namespace usbip_test {
namespace {

// Drives the serial port in two ways: through a server and client, where replies, holds and
// unlinks show, and directly on a SerialPort, where packet lengths can be checked exactly.
// Counting makes data whose order can be recognised, and Payload strips the status bytes so that
// what came back can be compared with what was sent. SerialPortTest imports the converter before
// each test body. Tests that need an IN to stay held call HoldInsLong first, or the latency timer
// could answer it early.
constexpr std::uint32_t kBulkIn = 1;
constexpr std::uint32_t kBulkOut = 2;
constexpr ControlSetup kNoSetup = {0, 0, 0, 0, 0};
const Bytes kStatusBytes = {0x31, 0x60};

Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  // The values wrap as bytes do, 1 to 255 and then 0, so a lost or swapped byte shifts the
  // pattern.
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
  return bytes;
}

// The looped bytes of an IN transfer's packets, the status bytes taken off
// each 64-byte packet; a packet without them fails the test.
Bytes Payload(const Bytes& packets) {
  Bytes payload;
  // Packets lie end to end, so each 64th byte starts one, and the last may be shorter. Each must
  // hold at least two bytes: a transfer of 104 is read as 62 and then 38 bytes of payload.
  for (std::size_t at = 0; at < packets.size(); at += 64) {
    EXPECT_EQ(Bytes(packets.begin() + at, packets.begin() + at + 2),
              kStatusBytes);
    const std::size_t end = std::min(packets.size(), at + 64);
    payload.insert(payload.end(), packets.begin() + at + 2,
                   packets.begin() + end);
  }
  return payload;
}

class SerialPortTest : public ServerTest {
 protected:
  // The members are set in the order they are declared: the export needs the chip, and the import
  // needs the bus id.
  SerialPortTest()
      : chip_(ChipHolding(reprogram_run::FactoryWords())),
        busid_(server_.Export(chip_)),
        client_(Imported(busid_)) {}

  // Bulk IN is held for the latency timer when there is nothing to send:
  // the longest the chip takes, so that a test sees it held.
  void HoldInsLong() {
    const auto set = client_->Control(SetLatency(255));
    ASSERT_TRUE(set);
    ASSERT_EQ(set->status, 0);
  }

  // Returns whichever reply comes next, without matching its seqnum, so a test with an IN still
  // waiting must check the order itself.
  std::optional<Reply> Out(const Bytes& data) {
    const std::uint32_t seqnum = client_->NextSeqnum();
    if (!client_->Submit(seqnum, kBulkOut, kOut, kNoSetup,
                         static_cast<std::uint32_t>(data.size()), data)) {
      return std::nullopt;
    }
    return client_->Next();
  }

  std::shared_ptr<EmulatedFtChip> chip_;
  std::string busid_;
  std::unique_ptr<Client> client_;
};

TEST_F(SerialPortTest, TheRequestsFtdiSioSendsAreAnsweredAndLogged) {
  struct Row {
    ControlSetup setup;
    Bytes data;
  };
  const Row rows[] = {
      {{0x40, 0x00, 0, 0, 0}, {}},            // reset
      {{0x40, 0x03, 0x4138, 0, 0}, {}},       // 9600 baud
      {{0x40, 0x04, 0x0008, 0, 0}, {}},       // 8N1
      {{0x40, 0x02, 0, 0, 0}, {}},            // no flow control
      {{0x40, 0x01, 0x0303, 0, 0}, {}},       // DTR and RTS up
      {{0xC0, 0x05, 0, 0, 2}, {0x31, 0x60}},  // modem status
      {{0xC0, 0x05, 0, 0, 1}, {0x31}},
      {{0x40, 0x06, 0, 0, 0}, {}},       // event char
      {{0x40, 0x07, 0, 0, 0}, {}},       // error char
      {{0x40, 0x0B, 0x2000, 0, 0}, {}},  // bit mode
      {{0xC0, 0x0C, 0, 0, 1}, {0xFF}},   // the pins
  };
  for (const Row& row : rows) {
    const auto reply = client_->Control(row.setup);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 0) << std::hex << int(row.setup.request);
    EXPECT_EQ(reply->data, row.data) << std::hex << int(row.setup.request);
  }
  // SerialPort::Answer took these requests, so the chip saw none of them, while the control log,
  // which belongs to the exported device, holds them all in order.
  EXPECT_TRUE(chip_->Requests().empty()) << "the chip's side met none";
  const auto log = server_.ControlLog(busid_);
  ASSERT_EQ(log.size(), std::size(rows));
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].setup.bRequest, rows[i].setup.request);
    EXPECT_EQ(log[i].setup.wValue, rows[i].setup.value);
    EXPECT_EQ(log[i].status, 0);
  }
}

TEST_F(SerialPortTest, BytesSentOutComeBackInBehindTheStatusBytes) {
  HoldInsLong();
  const Bytes sent = Counting(100);
  const auto out = Out(sent);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->status, 0);
  EXPECT_EQ(out->actual_length, 100u);

  const std::uint32_t seqnum = client_->NextSeqnum();
  // The length of 512 is an upper bound. The 100 bytes fill one packet with 62 and leave 38, so
  // the second packet has 40 bytes and, not being full, ends the transfer.
  ASSERT_TRUE(client_->Submit(seqnum, kBulkIn, kIn, kNoSetup, 512));
  const auto in = client_->Next();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->seqnum, seqnum);
  EXPECT_EQ(in->status, 0);
  ASSERT_EQ(in->data.size(), 64u + 40u) << "a full packet, then the rest";
  EXPECT_EQ(Payload(in->data), sent);
}

TEST_F(SerialPortTest, AHeldInIsAnsweredByDataThatArrivesLater) {
  HoldInsLong();
  const std::uint32_t in_seqnum = client_->NextSeqnum();
  ASSERT_TRUE(client_->Submit(in_seqnum, kBulkIn, kIn, kNoSetup, 64));
  // The OUT is answered before the IN it releases: had the IN's reply come first, Out would have
  // taken it and the seqnum check below would fail.
  const auto out = Out({'h', 'i'});
  ASSERT_TRUE(out);
  EXPECT_EQ(out->status, 0);
  const auto in = client_->Next();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->seqnum, in_seqnum);
  EXPECT_EQ(in->data, (Bytes{0x31, 0x60, 'h', 'i'}));
}

// Latency is left as the chip has it, so the IN is held for that time and then answered, although
// no data came.
TEST_F(SerialPortTest, AnInWithNothingToSendIsAnsweredWithTheStatusBytesAlone) {
  const std::uint32_t seqnum = client_->NextSeqnum();
  ASSERT_TRUE(client_->Submit(seqnum, kBulkIn, kIn, kNoSetup, 64));
  const auto in = client_->Next();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->seqnum, seqnum);
  EXPECT_EQ(in->status, 0);
  EXPECT_EQ(in->data, kStatusBytes);
}

TEST_F(SerialPortTest,
       UnlinkOfAHeldInTakesItBackAndOfAnAnsweredOneFindsNothing) {
  HoldInsLong();
  const std::uint32_t held = client_->NextSeqnum();
  ASSERT_TRUE(client_->Submit(held, kBulkIn, kIn, kNoSetup, 64));
  const std::uint32_t unlink = client_->NextSeqnum();
  ASSERT_TRUE(client_->Unlink(unlink, held));
  const auto reply = client_->Next();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->command, 4u) << "no RET_SUBMIT for the held IN";
  EXPECT_EQ(reply->seqnum, unlink);
  EXPECT_EQ(reply->status, kUnlinked);

  // Data now finds no IN waiting; the next one takes it.
  ASSERT_TRUE(Out({'x'}));
  const std::uint32_t next = client_->NextSeqnum();
  ASSERT_TRUE(client_->Submit(next, kBulkIn, kIn, kNoSetup, 64));
  const auto in = client_->Next();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->seqnum, next);
  EXPECT_EQ(in->data, (Bytes{0x31, 0x60, 'x'}));

  // This IN has already been answered, so there is nothing to take back and the unlink's status is
  // 0 instead of kUnlinked.
  const std::uint32_t late = client_->NextSeqnum();
  ASSERT_TRUE(client_->Unlink(late, next));
  const auto too_late = client_->Next();
  ASSERT_TRUE(too_late);
  EXPECT_EQ(too_late->command, 4u);
  EXPECT_EQ(too_late->seqnum, late);
  EXPECT_EQ(too_late->status, 0);
}

TEST_F(SerialPortTest, AResetOfThePortDropsWhatWaitedInTheLoop) {
  HoldInsLong();
  ASSERT_TRUE(Out({'o', 'l', 'd'}));
  // Request 0 with wValue 0 clears the loop; without it the IN below would bring back all four
  // bytes, "old" and then "n".
  const auto reset = client_->Control({0x40, 0x00, 0, 0, 0});
  ASSERT_TRUE(reset);
  ASSERT_TRUE(Out({'n'}));
  const std::uint32_t seqnum = client_->NextSeqnum();
  ASSERT_TRUE(client_->Submit(seqnum, kBulkIn, kIn, kNoSetup, 64));
  const auto in = client_->Next();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->data, (Bytes{0x31, 0x60, 'n'}));
}

TEST_F(SerialPortTest, AnotherEndpointOrDirectionStalls) {
  struct Row {
    std::uint32_t endpoint, direction;
  };
  // The rows share one connection, so a stall must not end it, and the data sent with a refused
  // OUT must still be read off the socket or the next header would be misread.
  for (const Row& row :
       {Row{1, kOut}, Row{2, kIn}, Row{3, kIn}, Row{15, kOut}}) {
    const std::uint32_t seqnum = client_->NextSeqnum();
    ASSERT_TRUE(client_->Submit(seqnum, row.endpoint, row.direction, kNoSetup,
                                row.direction == kOut ? 3 : 8, {1, 2, 3}));
    const auto reply = client_->Next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, kStall) << row.endpoint << "/" << row.direction;
    EXPECT_TRUE(reply->data.empty());
  }
}

// The packets of one IN transfer, straight from the serial port: every 64
// bytes begin with the status bytes, and the transfer's length is kept.
TEST(SerialPortPackets, EachPacketBeginsWithTheStatusBytesWithinTheLength) {
  struct Row {
    std::size_t looped, length, returned, left;
  };
  // In the row {63, 128, 67, 0}, a full packet of 64 is followed by one of 2 status bytes and the
  // last looped byte, 67 in all. In {10, 5, 5, 7}, the status bytes leave room for 3 of the 10,
  // and 7 wait for the next call.
  const Row rows[] = {
      {0, 64, 2, 0},      {0, 1, 0, 0},       {10, 64, 12, 0},
      {62, 64, 64, 0},    {63, 64, 64, 1},    {63, 128, 67, 0},
      {124, 128, 128, 0}, {124, 127, 127, 1}, {10, 5, 5, 7},
  };
  for (const Row& row : rows) {
    usbip_converter::SerialPort port;
    port.Send(Counting(row.looped));
    const Bytes packets = port.Receive(row.length);
    EXPECT_EQ(packets.size(), row.returned) << row.looped << "/" << row.length;
    const Bytes rest = port.Receive(1 << 20);
    // At most 7 bytes are left in these rows, so the rest fits one packet with 2 status bytes; an
    // empty loop still gives those 2.
    EXPECT_EQ(rest.size(), row.left ? row.left + 2 : 2)
        << row.looped << "/" << row.length;
    Bytes all = Payload(packets);
    const Bytes more = Payload(rest);
    all.insert(all.end(), more.begin(), more.end());
    EXPECT_EQ(all, Counting(row.looped)) << row.looped << "/" << row.length;
  }
}

TEST(SerialPortPackets, TheLoopKeepsItsCapacityAndLosesWhatIsPast) {
  usbip_converter::SerialPort port;
  port.Send(Counting(usbip_converter::kLoopCapacity - 1));
  // One byte of room is left, so 0xAA goes in and 0xBB is lost: a send that does not fit is cut
  // short, not refused.
  port.Send({0xAA, 0xBB});
  Bytes expected = Counting(usbip_converter::kLoopCapacity - 1);
  expected.push_back(0xAA);
  // The 65536 looped bytes need 1058 packets and so 2116 status bytes more, which twice the
  // capacity easily holds.
  EXPECT_EQ(Payload(port.Receive(2 * usbip_converter::kLoopCapacity)),
            expected);
}

}  // namespace
}  // namespace usbip_test

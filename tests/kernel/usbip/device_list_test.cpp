// SPDX-License-Identifier: MIT
// The device list and the import: what a client sees before it attaches,
// and who may attach.
#include <gtest/gtest.h>

#include "server_fixture.h"
#include "support/eeprom_words.h"
#include "support/factory_words.h"
#include "support/lumovar_expected_image.h"

namespace usbip_test {
namespace {

using DeviceListTest = ServerTest;

// Drives the server's two opening requests, the device list and the import, from separate client
// connections. A list is answered and its connection closed, so each list needs a new Client,
// while a granted import keeps its connection and carries URBs from then on. An imported converter
// leaves the list and refuses further imports until the server has seen its client go, which the
// tests wait for with Eventually.
TEST_F(DeviceListTest, ListsEachConverterWithTheIdentityItsEepromGives) {
  server_.Export(ChipHolding(reprogram_run::FactoryWords()));
  server_.Export(
      ChipHolding(WordsOfImage(ExpectedImage().data()), ChipProfile::FT232R));
  server_.Export(
      ChipHolding(reprogram_run::FactoryWords(), ChipProfile::FT232AM));

  Client client(server_.Port());
  const auto list = client.DeviceList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  struct Row {
    const char* busid;
    std::uint32_t devnum;
    std::uint16_t vendor, product, release;
  };
  // Bus IDs and device numbers follow the order of export. Only the second chip holds a valid
  // image and so shows 0xEC70; the release depends on the profile instead, 0x0200 for the FT232AM
  // and 0x0600 for the FT232R.
  const Row rows[] = {{"1-1", 1, 0x0403, 0x6001, 0x0400},
                      {"1-2", 2, 0x0403, 0xEC70, 0x0600},
                      {"1-3", 3, 0x0403, 0x6001, 0x0200}};
  for (std::size_t i = 0; i < 3; ++i) {
    const Listed& device = (*list)[i];
    EXPECT_EQ(device.busid, rows[i].busid);
    EXPECT_EQ(device.busnum, 1u);
    EXPECT_EQ(device.devnum, rows[i].devnum);
    EXPECT_EQ(device.speed, 2u) << "full speed";
    EXPECT_EQ(device.vendor, rows[i].vendor) << rows[i].busid;
    EXPECT_EQ(device.product, rows[i].product) << rows[i].busid;
    EXPECT_EQ(device.release, rows[i].release) << rows[i].busid;
    EXPECT_EQ(device.num_interfaces, 1);
    // Class, subclass and protocol, all vendor specific, then the padding byte of the wire format.
    EXPECT_EQ(device.interface, (Bytes{0xFF, 0xFF, 0xFF, 0x00}));
  }
  EXPECT_TRUE(client.ClosedByServer()) << "a list ends its connection";
}

TEST_F(DeviceListTest, AnImportedConverterIsNotListedUntilItIsDetached) {
  server_.Export(ChipHolding(reprogram_run::FactoryWords()));
  const std::string second =
      server_.Export(ChipHolding(reprogram_run::FactoryWords()));
  auto importer = Imported(second);
  EXPECT_TRUE(server_.Imported(second));

  Client lister(server_.Port());
  const auto list = lister.DeviceList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].busid, "1-1");

  importer->Disconnect();
  // Disconnect only closes the client's end; the converter returns to the list once the server has
  // ended the session.
  ASSERT_TRUE(Eventually([&] { return !server_.Imported(second); }));
  Client again(server_.Port());
  const auto after = again.DeviceList();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->size(), 2u);
}

// Two converters are exported and the second is asked for, so a server that always handed out the
// first would fail here.
TEST_F(DeviceListTest, ImportOfAKnownBusIdTellsItsDeviceAndKeepsTheConnection) {
  server_.Export(ChipHolding(reprogram_run::FactoryWords()));
  const std::string busid =
      server_.Export(ChipHolding(WordsOfImage(ExpectedImage().data())));
  Client client(server_.Port());
  const ImportReply reply = client.Import(busid);
  ASSERT_EQ(reply.status, 0u);
  EXPECT_EQ(reply.device.busid, "1-2");
  EXPECT_EQ(reply.device.busnum, 1u);
  EXPECT_EQ(reply.device.devnum, 2u);
  EXPECT_EQ(reply.device.speed, 2u);
  EXPECT_EQ(reply.device.vendor, 0x0403);
  EXPECT_EQ(reply.device.product, 0xEC70);
  // The connection now carries the device's URBs.
  const auto status = client.Control({0x80, 0x00, 0, 0, 2});
  ASSERT_TRUE(status);
  EXPECT_EQ(status->status, 0);
}

TEST_F(DeviceListTest, ImportIsRefusedForAnUnknownBusIdAndForAnImportedOne) {
  const std::string busid =
      server_.Export(ChipHolding(reprogram_run::FactoryWords()));
  auto first = Imported(busid);

  struct Row {
    std::string busid;
    std::uint32_t status;  // as the usbip tools number them
  };
  // The ID must match whole: "1-1x" begins with an exported ID and is still unknown. The last row
  // names a real converter that `first` holds, hence the other status.
  for (const Row& row :
       {Row{"1-2", 4}, Row{"", 4}, Row{"1-1x", 4}, Row{busid, 2}}) {
    Client client(server_.Port());
    const ImportReply reply = client.Import(row.busid);
    EXPECT_EQ(reply.status, row.status) << "'" << row.busid << "'";
    EXPECT_TRUE(client.ClosedByServer()) << "'" << row.busid << "'";
  }
  // The first import is untouched by the refused ones.
  const auto status = first->Control({0x80, 0x00, 0, 0, 2});
  ASSERT_TRUE(status);
  EXPECT_EQ(status->status, 0);
}

TEST_F(DeviceListTest, ABusIdFieldWithoutItsEndClosesTheConnection) {
  server_.Export(ChipHolding(reprogram_run::FactoryWords()));
  Client client(server_.Port());
  Bytes request;
  Put16(request, 0x0111);
  Put16(request, 0x8003);
  Put32(request, 0);
  // After the 8-byte header, all 32 bytes of the bus ID field are filled with '1', which leaves no
  // terminating zero. The server must not read past the field to find one.
  request.resize(8 + 32, '1');
  ASSERT_TRUE(client.Send(request));
  EXPECT_TRUE(client.ClosedByServer());
  EXPECT_FALSE(server_.Imported("1-1"));
}

}  // namespace
}  // namespace usbip_test

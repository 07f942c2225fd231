// SPDX-License-Identifier: MIT
// The conformance suite: what usb_host.h promises of every host, checked
// over a bed that each host's adapter provides (host_conformance.h).
#include "usbhost/host_conformance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ft_vendor_requests.h"
#include "support/usb_device_path.h"

namespace host_conformance {
namespace {

using usbhost::SetupPacket;
using usbhost::Status;
using usbhost::TransferResult;
using virtual_converter::Eeprom;
using virtual_converter::RequestKind;
using Paths = std::vector<std::string>;

// Puts a host through listing, opening, control transfers, time-outs and unplugging, and checks
// the outcome both in what the host returns and at the emulated chip behind it. A test plugs
// converters into the fixture's bed, finds them in the host's list by the paths the bed gave, and
// opens connections by those same paths. Setup packets built by the helpers go over a connection,
// and the chip's contents and recorded requests then show what really arrived. Chips belong to the
// bed and are still read after an unplug, so a bed has to keep them alive until the test ends.
constexpr SetupPacket kErase = {usbhost::kVendorRequestOut,
                                usbhost::kFtEraseEeprom, 0, 0, 0};

// The index counts words, not bytes: ReadWord(5) asks for what Pattern()[5] holds. The length of 2
// obliges the caller to pass a buffer of at least two bytes.
SetupPacket ReadWord(std::uint16_t index) {
  return {usbhost::kVendorRequestIn, usbhost::kFtReadEepromWord, 0, index, 2};
}

// The word travels inside the setup packet itself, so the length is 0 and callers may pass nullptr
// as data.
SetupPacket WriteWord(std::uint16_t index, std::uint16_t word) {
  return {usbhost::kVendorRequestOut, usbhost::kFtWriteEepromWord, word, index,
          0};
}

// Words unlike the erased state and unlike each other.
Eeprom Pattern() {
  Eeprom words;
  for (int i = 0; i < virtual_converter::kEepromWords; ++i) {
    // Both bytes change from one word to the next, so a wrong address or swapped bytes show up.
    // Word 5 is 0x1000 + 0x050A = 0x150A.
    words[i] = static_cast<std::uint16_t>(0x1000 + i * 0x0102);
  }
  return words;
}

// \\?\usb#vid_XXXX&pid_XXXX#INSTANCE#{a5dcbf10-...}, lower-case hex and an
// INSTANCE of at least one character, none of them '#'.
bool HasTheDocumentedForm(const std::string& path) {
  // Each X stands for one hex digit; every other character has to match exactly.
  const std::string head = "\\\\?\\usb#vid_XXXX&pid_XXXX#";
  const std::string tail = std::string("#") + kUsbDeviceClass;
  // With <= a path with an empty instance is refused. The length test comes first, so that neither
  // the subtraction after it nor the loop over the head can leave the string.
  if (path.size() <= head.size() + tail.size() ||
      path.compare(path.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  for (std::size_t i = 0; i < head.size(); ++i) {
    // isxdigit also accepts A to F, hence the second test. The casts matter because a negative
    // char is not a valid argument to these functions.
    const bool matches =
        head[i] == 'X' ? std::isxdigit(static_cast<unsigned char>(path[i])) &&
                             !std::isupper(static_cast<unsigned char>(path[i]))
                       : path[i] == head[i];
    if (!matches) return false;
  }
  const std::string instance =
      path.substr(head.size(), path.size() - head.size() - tail.size());
  return instance.find('#') == std::string::npos;
}

// After a transfer ended `connection` with `status`, every later one of
// each kind fails the same way, moves nothing and reaches no chip.
void ExpectEveryLaterTransferFails(
    usbhost::UsbConnection& connection, Status status,
    const virtual_converter::EmulatedFtChip& chip) {
  // Taken before the loop, so that a request that gets through shows as a longer record, even if
  // it changes no word.
  const std::size_t reached = chip.Requests().size();
  const Eeprom contents = chip.Contents();
  for (const SetupPacket& setup : {ReadWord(5), WriteWord(9, 0xBEEF), kErase}) {
    SCOPED_TRACE(int(setup.bRequest));
    // A filler that must survive: a failed read may not touch the caller's buffer.
    std::uint8_t data[2] = {0xEE, 0xEE};
    const TransferResult result = connection.ControlTransfer(setup, data);
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.transferred, 0);
    EXPECT_EQ(data[0], 0xEE);
    EXPECT_EQ(data[1], 0xEE);
  }
  EXPECT_EQ(chip.Requests().size(), reached);
  EXPECT_EQ(chip.Contents(), contents);
}

// Works on its own copy and keeps the remaining paths in their order, which the comparisons in the
// order and unplug tests rely on.
Paths Without(Paths paths, const std::string& path) {
  paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
  return paths;
}

}  // namespace

TEST_P(HostConformanceTest, ListsEachDeviceOnceUnderAPathOfTheDocumentedForm) {
  // The first and the last converter have the same IDs, so only the instance part can tell their
  // paths apart.
  const PluggedConverter converters[] = {
      bed_->PlugConverter(0x0403, 0x6001), bed_->PlugConverter(0x1a86, 0x7523),
      bed_->PlugConverter(0x0403, 0xec70), bed_->PlugConverter(0x0403, 0x6001)};
  const Paths listed = Listed();

  for (const std::string& path : listed) {
    EXPECT_TRUE(HasTheDocumentedForm(path)) << path;
    EXPECT_LE(path.size(), 255u) << path;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), path), 1) << path;
  }
  for (const PluggedConverter& converter : converters) {
    EXPECT_EQ(std::count(listed.begin(), listed.end(), converter.path), 1)
        << converter.path;
  }
  // Each path holds its own device's IDs and no other's, where the core
  // reads them.
  for (const PluggedConverter& converter : {converters[0], converters[3]}) {
    // The underscore ties the search to the ID fields; the same digits standing alone elsewhere in
    // the path do not count.
    EXPECT_NE(converter.path.find("_0403"), std::string::npos);
    EXPECT_NE(converter.path.find("_6001"), std::string::npos);
  }
  EXPECT_EQ(converters[1].path.find("_0403"), std::string::npos);
  EXPECT_EQ(converters[2].path.find("_6001"), std::string::npos);
}

TEST_P(HostConformanceTest, ListsEachDeviceWithTheReleaseOfItsDescriptor) {
  // All five differ, so a release listed beside the wrong path is noticed, and 0x0000 has to come
  // back like any other value.
  const std::uint16_t releases[] = {0x0200, 0x0600, 0x0400, 0x1234, 0x0000};
  std::vector<PluggedConverter> converters;
  for (const std::uint16_t release : releases) {
    converters.push_back(bed_->PlugConverter(0x0403, 0x6001, release));
  }
  const usbhost::DeviceList list = ListedWithReleases();
  // The helper only EXPECTs equal lengths and carries on; the indexing below needs them, so the
  // test stops here if they differ.
  ASSERT_EQ(list.releases.size(), list.paths.size());
  for (std::size_t i = 0; i < converters.size(); ++i) {
    // Looked up by path, since the host need not list devices in the order they were plugged in.
    const auto at =
        std::find(list.paths.begin(), list.paths.end(), converters[i].path);
    ASSERT_NE(at, list.paths.end()) << converters[i].path;
    EXPECT_EQ(list.releases[at - list.paths.begin()], releases[i])
        << converters[i].path;
  }
}

// The stand-in makes the platform's hardware IDs from these numbers alone.
TEST_P(HostConformanceTest, ListsEachDeviceWithTheIdsOfItsDescriptor) {
  // 0x0403 and 0x6001 also appear in the opposite field, so a host that swaps vendor and product
  // fails.
  const usbhost::DeviceIds plugged[] = {
      {0x0403, 0x6001}, {0x1234, 0x0403}, {0x6001, 0x0403}, {0x0403, 0xec70}};
  std::vector<PluggedConverter> converters;
  for (const usbhost::DeviceIds& ids : plugged) {
    converters.push_back(bed_->PlugConverter(ids.vendor, ids.product));
  }
  const usbhost::DeviceList list = ListedWithReleases();
  ASSERT_EQ(list.ids.size(), list.paths.size());
  for (std::size_t i = 0; i < converters.size(); ++i) {
    const auto at =
        std::find(list.paths.begin(), list.paths.end(), converters[i].path);
    ASSERT_NE(at, list.paths.end()) << converters[i].path;
    const usbhost::DeviceIds listed = list.ids[at - list.paths.begin()];
    EXPECT_EQ(listed.vendor, plugged[i].vendor) << converters[i].path;
    EXPECT_EQ(listed.product, plugged[i].product) << converters[i].path;
  }
}

TEST_P(HostConformanceTest, OrderStaysWhileTheDevicesStay) {
  bed_->PlugConverter(0x0403, 0x6001);
  const std::string middle = bed_->PlugConverter(0x1a86, 0x7523).path;
  bed_->PlugConverter(0x0403, 0x6001);
  // No particular order is asked for, only that a second listing repeats the first.
  const Paths first = Listed();
  EXPECT_EQ(Listed(), first);

  // The others keep their order when one goes, and when one comes.
  bed_->Unplug(middle);
  const Paths after_unplug = Listed();
  EXPECT_EQ(after_unplug, Without(first, middle));
  const std::string late = bed_->PlugConverter(0x0403, 0x6015).path;
  const Paths after_plug = Listed();
  EXPECT_EQ(std::count(after_plug.begin(), after_plug.end(), late), 1);
  // The newcomer may stand anywhere in the list; taking it out must give back the earlier order.
  EXPECT_EQ(Without(after_plug, late), after_unplug);
}

TEST_P(HostConformanceTest, OpenOfAPathNoPresentDeviceHasIsNotFound) {
  const PluggedConverter converter = bed_->PlugConverter(0x0403, 0x6001);
  const std::string gone = bed_->PlugConverter(0x0403, 0x6001).path;
  bed_->Unplug(gone);
  // This converter is still plugged in, so the upper-case spelling fails only if the host compares
  // paths exactly.
  std::string upper = converter.path;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  for (const std::string& path :
       {gone, PathOf(0x0403, 0x6001, "9-9"), upper, std::string()}) {
    ExpectOpenFails(path, Status::NotFound);
  }
  // Refused opens must not have sent anything to the converter whose path was merely misspelled.
  EXPECT_TRUE(converter.chip->Requests().empty());
}

TEST_P(HostConformanceTest, SecondOpenerIsBusyUntilTheFirstConnectionGoes) {
  const std::string path = bed_->PlugConverter(0x0403, 0x6001).path;
  const std::string other = bed_->PlugConverter(0x0403, 0x6001).path;
  auto first = OpenOk(path);
  ExpectOpenFails(path, Status::Busy);
  const auto unrelated = OpenOk(other);  // holding one holds no other

  // Destroying the connection is what frees the device, and the next open must succeed at once,
  // while the other device is still held.
  first.reset();
  EXPECT_NE(OpenOk(path), nullptr);
}

TEST_P(HostConformanceTest, TheChipsEepromRequestsAreAnswered) {
  const PluggedConverter converter = bed_->PlugConverter(0x0403, 0x6001);
  converter.chip->SetContents(Pattern());
  const auto connection = OpenOk(converter.path);
  ASSERT_NE(connection, nullptr);

  std::uint8_t word[2] = {0xEE, 0xEE};
  const TransferResult read = connection->ControlTransfer(ReadWord(5), word);
  EXPECT_EQ(read.status, Status::Ok);
  EXPECT_EQ(read.transferred, 2);
  // Word 5 is 0x150A, so it arrives as 0x0A, then 0x15.
  EXPECT_EQ(word[0] | word[1] << 8, Pattern()[5]);  // low byte first

  const TransferResult written =
      connection->ControlTransfer(WriteWord(9, 0x1234), nullptr);
  EXPECT_EQ(written.status, Status::Ok);
  EXPECT_EQ(written.transferred, 0);
  // The whole contents are compared, so a write that also disturbs a neighbouring word fails.
  Eeprom expected = Pattern();
  expected[9] = 0x1234;
  EXPECT_EQ(converter.chip->Contents(), expected);

  const TransferResult erased = connection->ControlTransfer(kErase, nullptr);
  EXPECT_EQ(erased.status, Status::Ok);
  expected.fill(0xFFFF);
  EXPECT_EQ(converter.chip->Contents(), expected);

  // Exactly three requests in this order: neither opening nor the transfers may add, repeat or
  // drop one at the chip.
  std::vector<RequestKind> kinds;
  for (const auto& request : converter.chip->Requests()) {
    kinds.push_back(request.kind);
  }
  EXPECT_EQ(kinds, (std::vector<RequestKind>{RequestKind::ReadWord,
                                             RequestKind::WriteWord,
                                             RequestKind::Erase}));
}

TEST_P(HostConformanceTest, UnknownRequestStallsAndTheConnectionStaysUsable) {
  const PluggedConverter converter = bed_->PlugConverter(0x0403, 0x6001);
  converter.chip->SetContents(Pattern());
  const auto connection = OpenOk(converter.path);
  ASSERT_NE(connection, nullptr);

  std::uint8_t data[2] = {};
  // One request without data and one that expects two bytes, since a host may handle the two
  // directions differently.
  const SetupPacket unknown[] = {
      {usbhost::kVendorRequestOut, 0x7F, 0, 0, 0},
      {usbhost::kVendorRequestIn, 0x7F, 0, 0, 2},
  };
  for (const SetupPacket& setup : unknown) {
    const TransferResult result = connection->ControlTransfer(setup, data);
    EXPECT_EQ(result.status, Status::Stall);
    EXPECT_EQ(result.transferred, 0);
  }
  EXPECT_EQ(converter.chip->Contents(), Pattern());
  // Unlike a time-out or an unplug, a stall refuses one request only, so the same connection must
  // still read.
  EXPECT_EQ(connection->ControlTransfer(ReadWord(0), data).status, Status::Ok);
}

TEST_P(HostConformanceTest, UnpluggedDeviceCutsItsConnectionAndIsGone) {
  const PluggedConverter converter = bed_->PlugConverter(0x0403, 0x6001);
  const std::string stays = bed_->PlugConverter(0x0403, 0x6001).path;
  const auto connection = OpenOk(converter.path);
  ASSERT_NE(connection, nullptr);
  const Paths before = Listed();

  bed_->Unplug(converter.path);

  EXPECT_EQ(connection->ControlTransfer(kErase, nullptr).status,
            Status::Disconnected);
  EXPECT_EQ(Listed(), Without(before, converter.path));
  // The old connection is still held here, yet the answer has to be NotFound and not Busy.
  ExpectOpenFails(converter.path, Status::NotFound);
  EXPECT_NE(OpenOk(stays), nullptr);
}

// A device that stops answering: the connection gives up on it once, and
// not again for each later request. The device itself answers a new
// connection, so the refusals were the connection's own.
TEST_P(HostConformanceTest, TimedOutTransferEndsTheConnection) {
  const PluggedConverter converter = bed_->PlugConverter(0x0403, 0x6001);
  converter.chip->SetContents(Pattern());
  // Counted from the first control transfer the converter receives: the write is 1, the erase is
  // 2. Opening therefore may not send one of its own, or the wrong transfer would go unanswered.
  bed_->NeverAnswer(converter.path, 2);
  auto connection = OpenOk(converter.path);
  ASSERT_NE(connection, nullptr);

  EXPECT_EQ(connection->ControlTransfer(WriteWord(3, 0x1234), nullptr).status,
            Status::Ok);
  const TransferResult unanswered =
      connection->ControlTransfer(kErase, nullptr);
  EXPECT_EQ(unanswered.status, Status::Timeout);
  EXPECT_EQ(unanswered.transferred, 0);
  ExpectEveryLaterTransferFails(*connection, Status::Timeout, *converter.chip);
  Eeprom expected = Pattern();
  expected[3] = 0x1234;  // the erase never reached the chip
  EXPECT_EQ(converter.chip->Contents(), expected);

  // The dead connection still holds the device; without this the next open would be Busy.
  connection.reset();
  const auto next = OpenOk(converter.path);
  ASSERT_NE(next, nullptr);
  std::uint8_t word[2] = {};
  EXPECT_EQ(next->ControlTransfer(ReadWord(3), word).status, Status::Ok);
  EXPECT_EQ(word[0] | word[1] << 8, 0x1234);
}

TEST_P(HostConformanceTest, DisconnectedTransferEndsTheConnection) {
  const PluggedConverter converter = bed_->PlugConverter(0x0403, 0x6001);
  const auto connection = OpenOk(converter.path);
  ASSERT_NE(connection, nullptr);
  // Shows that the connection worked, so the failures below come from the unplugging.
  EXPECT_EQ(connection->ControlTransfer(WriteWord(3, 0x1234), nullptr).status,
            Status::Ok);

  bed_->Unplug(converter.path);

  EXPECT_EQ(connection->ControlTransfer(kErase, nullptr).status,
            Status::Disconnected);
  // The chip is inspected although its converter is gone; its record and contents must stay as
  // they were.
  ExpectEveryLaterTransferFails(*connection, Status::Disconnected,
                                *converter.chip);
}

}  // namespace host_conformance

// SPDX-License-Identifier: MIT
#include "virtual_bus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "usb_host.h"

namespace {

using usbhost::Status;
using usbhost::UsbConnection;
using virtual_converter::EmulatedFtChip;
using virtual_converter::VirtualBus;
using Paths = std::vector<std::string>;

// Has the shape of a Windows device interface path; once the escapes are resolved it starts with
// \\?\.
constexpr char kPath[] = "\\\\?\\usb#vid_0403&pid_6001#5&1a2b3c&0&2#{guid}";

// Reports a failed open but still returns, so a caller that goes on to use the connection must
// first check it for null.
std::unique_ptr<UsbConnection> OpenOk(VirtualBus& bus,
                                      const std::string& path) {
  usbhost::OpenResult opened = bus.Open(path);
  EXPECT_EQ(opened.status, Status::Ok) << path;
  EXPECT_NE(opened.connection, nullptr) << path;
  // The move is needed because connection is a member of a local object, which a return statement
  // does not move from by itself.
  return std::move(opened.connection);
}

void ExpectOpenFails(VirtualBus& bus, const std::string& path, Status status) {
  const usbhost::OpenResult opened = bus.Open(path);
  EXPECT_EQ(opened.status, status) << path;
  EXPECT_EQ(opened.connection, nullptr) << path;
}

// The paths of the devices the bus lists now.
Paths Present(VirtualBus& bus) {
  // Each call is one listing as far as VanishAfterLists is concerned, so calling this can make a
  // device vanish.
  const usbhost::DeviceList list = bus.PresentDevices();
  EXPECT_EQ(list.status, Status::Ok);
  return list.paths;
}

// The word read stays in the local buffer and is lost; callers get only the outcome of the
// transfer.
usbhost::TransferResult ReadWord(UsbConnection& connection,
                                 std::uint16_t index) {
  std::uint8_t data[2] = {};
  return connection.ControlTransfer({0xC0, 0x90, 0, index, 2}, data);
}

usbhost::TransferResult WriteWord(UsbConnection& connection,
                                  std::uint16_t index, std::uint16_t word) {
  return connection.ControlTransfer({0x40, 0x91, word, index, 0}, nullptr);
}

TEST(VirtualBus, ListsDevicesInPlugOrderUnderAnyPath) {
  VirtualBus bus;
  EXPECT_TRUE(Present(bus).empty());
  // The paths are chosen so that plug order is not alphabetical order, and they include an empty
  // one and one with spaces and a tab.
  const Paths paths = {"z-plugged-first", kPath, "", "with spaces\t#{}&?",
                       "a-plugged-last"};
  std::vector<std::shared_ptr<EmulatedFtChip>> chips;
  for (const std::string& path : paths) chips.push_back(bus.Plug(path));
  EXPECT_EQ(Present(bus), paths);

  // Each path leads to its own chip and no other.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(i);
    auto connection = OpenOk(bus, paths[i]);
    ASSERT_NE(connection, nullptr);
    // Each device gets its own position as word 0, so a connection leading to the wrong chip shows
    // in the check below.
    EXPECT_EQ(WriteWord(*connection, 0, static_cast<std::uint16_t>(i)).status,
              Status::Ok);
  }
  for (std::size_t i = 0; i < chips.size(); ++i) {
    EXPECT_EQ(chips[i]->Contents()[0], i);
    // Exactly one request: neither plugging in nor opening sends the chip anything.
    EXPECT_EQ(chips[i]->Requests().size(), 1u);
  }
  // A path must match in full and in case: a missing last letter or other capitals find nothing.
  ExpectOpenFails(bus, "z-plugged-firs", Status::NotFound);
  ExpectOpenFails(bus, "Z-PLUGGED-FIRST", Status::NotFound);
}

TEST(VirtualBus, UnplugRemovesTheDeviceAndCutsItsConnection) {
  VirtualBus bus;
  bus.Plug("a");
  // The test's own pointer keeps this chip alive after the unplug, so its record can still be
  // read.
  auto chip_b = bus.Plug("b");
  bus.Plug("c");
  auto old_connection = OpenOk(bus, "b");
  ASSERT_NE(old_connection, nullptr);

  bus.Unplug("b");
  EXPECT_EQ(Present(bus), (Paths{"a", "c"}));
  ExpectOpenFails(bus, "b", Status::NotFound);
  EXPECT_EQ(ReadWord(*old_connection, 0).status, Status::Disconnected);
  EXPECT_TRUE(chip_b->Requests().empty());

  // Unplugging an unknown path is no error and changes nothing.
  bus.Unplug("not-there");
  EXPECT_EQ(Present(bus), (Paths{"a", "c"}));

  // Plugged in again it is a new device at the end; the old connection
  // still leads nowhere.
  auto new_chip = bus.Plug("b");
  // chip_b is still held, so its address cannot have been reused and different pointers do mean
  // different chips.
  EXPECT_NE(new_chip, chip_b);
  EXPECT_EQ(Present(bus), (Paths{"a", "c", "b"}));
  auto new_connection = OpenOk(bus, "b");
  ASSERT_NE(new_connection, nullptr);
  // A connection belongs to the device it was opened on, not to the path, so the new device under
  // "b" does not revive it.
  EXPECT_EQ(WriteWord(*old_connection, 1, 0x0BAD).status, Status::Disconnected);
  EXPECT_EQ(WriteWord(*new_connection, 1, 0x600D).status, Status::Ok);
  EXPECT_EQ(new_chip->Requests().size(), 1u);
  EXPECT_EQ(new_chip->Contents()[1], 0x600D);
  EXPECT_TRUE(chip_b->Requests().empty());
}

TEST(VirtualBus, OpenIsExclusiveAndCounted) {
  VirtualBus bus;
  bus.Plug(kPath);
  bus.Plug("other");
  // A path that is not plugged in is reported as NotFound, not as Busy.
  ExpectOpenFails(bus, "absent", Status::NotFound);
  EXPECT_EQ(bus.OpenCount(kPath), 0);
  EXPECT_EQ(bus.CloseCount(kPath), 0);

  auto first = OpenOk(bus, kPath);
  EXPECT_EQ(bus.OpenCount(kPath), 1);
  EXPECT_EQ(bus.CloseCount(kPath), 0);
  ExpectOpenFails(bus, kPath, Status::Busy);
  EXPECT_EQ(bus.OpenCount(kPath), 1);  // a refused open is no open
  // Another device is not held by it.
  auto other = OpenOk(bus, "other");

  // Destroying the connection is what closes it; this frees the device and adds to the close
  // count.
  first.reset();
  EXPECT_EQ(bus.CloseCount(kPath), 1);
  auto second = OpenOk(bus, kPath);
  EXPECT_EQ(bus.OpenCount(kPath), 2);
  EXPECT_EQ(bus.CloseCount(kPath), 1);
  second.reset();
  EXPECT_EQ(bus.OpenCount(kPath), 2);
  EXPECT_EQ(bus.CloseCount(kPath), 2);
  EXPECT_EQ(bus.OpenCount("other"), 1);
  EXPECT_EQ(bus.CloseCount("other"), 0);
}

TEST(VirtualBus, DeviceHeldByAnotherProgramIsBusyUntilReleased) {
  VirtualBus bus;
  bus.Plug(kPath);
  bus.HoldOpen(kPath);
  ExpectOpenFails(bus, kPath, Status::Busy);
  EXPECT_EQ(bus.OpenCount(kPath), 0);

  bus.HoldOpen(kPath, false);
  auto connection = OpenOk(bus, kPath);
  // Being held elsewhere is apart from our own opening: releasing ours does
  // not release theirs.
  bus.HoldOpen(kPath);
  connection.reset();
  ExpectOpenFails(bus, kPath, Status::Busy);
  bus.HoldOpen(kPath, false);
  // The connection returned here is a temporary, closed again at the end of the statement.
  EXPECT_NE(OpenOk(bus, kPath), nullptr);

  // Holding a path that is not there plugs nothing in.
  bus.HoldOpen("absent");
  EXPECT_EQ(Present(bus), Paths{kPath});
}

// The parameter is the number of requests the device still answers; 0 means that it goes at once.
class UnplugAfterTest : public ::testing::TestWithParam<int> {};

TEST_P(UnplugAfterTest, AnswersThatManyRequestsThenDisconnects) {
  const int answered = GetParam();
  VirtualBus bus;
  auto chip = bus.Plug(kPath);
  // A second device, to show that the countdown takes away only the one it was set for.
  bus.Plug("stays");
  auto connection = OpenOk(bus, kPath);
  ASSERT_NE(connection, nullptr);
  bus.UnplugAfter(kPath, answered);
  for (int i = 0; i < answered; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ReadWord(*connection, 1).status, Status::Ok);
  }
  EXPECT_EQ(ReadWord(*connection, 1).status, Status::Disconnected);
  EXPECT_EQ(WriteWord(*connection, 1, 0).status, Status::Disconnected);
  // Only the answered requests reached the chip; the two that were refused as Disconnected left no
  // trace in its record or contents.
  EXPECT_EQ(chip->Requests().size(), static_cast<std::size_t>(answered));
  EXPECT_EQ(chip->Contents()[1], 0xFFFF);
  EXPECT_EQ(Present(bus), Paths{"stays"});
  // Our own connection is closed first, so that it cannot be the reason the open is refused.
  connection.reset();
  ExpectOpenFails(bus, kPath, Status::NotFound);
}

// The device is unplugged once its last answer is given, not only when the
// next request finds it gone: a program that closes and reopens must not
// find it.
TEST_P(UnplugAfterTest, DeviceIsGoneOnceTheLastAnswerIsGiven) {
  const int answered = GetParam();
  VirtualBus bus;
  bus.Plug(kPath);
  auto connection = OpenOk(bus, kPath);
  ASSERT_NE(connection, nullptr);
  bus.UnplugAfter(kPath, answered);
  for (int i = 0; i < answered; ++i) {
    EXPECT_EQ(ReadWord(*connection, 1).status, Status::Ok);
  }
  // No request is sent between the last answer and this point, so the device must have gone with
  // that answer. With a count of 0 the loop does not run and UnplugAfter alone must remove it.
  connection.reset();
  EXPECT_TRUE(Present(bus).empty());
  ExpectOpenFails(bus, kPath, Status::NotFound);
}

INSTANTIATE_TEST_SUITE_P(Counts, UnplugAfterTest, ::testing::Values(0, 1, 3),
                         ::testing::PrintToStringParamName());

TEST(VirtualBus, LatencyDelaysEveryTransfer) {
  using std::chrono::milliseconds;
  VirtualBus bus;
  auto chip = bus.Plug(kPath);
  auto connection = OpenOk(bus, kPath);
  ASSERT_NE(connection, nullptr);
  // Set after the connection was opened, so the delay must also hold for connections that already
  // exist.
  bus.SetLatency(milliseconds(30));
  for (int i = 0; i < 2; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WriteWord(*connection, 3, 0x1234).status, Status::Ok);
    // Only the lower bound is checked, since a busy machine can make a transfer take longer. The
    // second round shows that the delay is not spent on the first transfer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(30));
  }
  EXPECT_EQ(chip->Contents()[3], 0x1234);
}

// What a wait for plugging is woken by: a device that goes on its own goes
// as surely as an unplugged one; what plugs nothing wakes nothing.
struct WakeCase {
  std::string name;
  std::function<void(VirtualBus&)> event;  // on a bus with kPath plugged in
  bool wakes;
};

void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

// Each event runs on a bus with one device, kPath, whose plugging in has already been noted and
// taken.
std::vector<WakeCase> WakeCases() {
  return {
      {"Plug", [](VirtualBus& bus) { bus.Plug("another"); }, true},
      {"Unplug", [](VirtualBus& bus) { bus.Unplug(kPath); }, true},
      {"UnplugAfterItsLastAnswer",
       [](VirtualBus& bus) {
         // With a count of 1 the single read below is the last answer, so the device goes without
         // any call to Unplug.
         bus.UnplugAfter(kPath, 1);
         auto connection = OpenOk(bus, kPath);
         ASSERT_NE(connection, nullptr);
         EXPECT_EQ(ReadWord(*connection, 0).status, Status::Ok);
       },
       true},
      {"UnplugAfterNoMoreAnswers",
       [](VirtualBus& bus) { bus.UnplugAfter(kPath, 0); }, true},
      {"VanishAfterItsLastList",
       [](VirtualBus& bus) {
         // The one listing allowed still shows the device; it vanishes after that.
         bus.VanishAfterLists(kPath, 1);
         EXPECT_EQ(Present(bus), Paths{kPath});
       },
       true},
      {"UnplugOfAPathNotThere",
       [](VirtualBus& bus) { bus.Unplug("not-there"); }, false},
      {"OpenTalkAndClose",
       [](VirtualBus& bus) {
         auto connection = OpenOk(bus, kPath);
         ASSERT_NE(connection, nullptr);
         EXPECT_EQ(WriteWord(*connection, 1, 2).status, Status::Ok);
       },
       false},
      {"HeldByAnotherProgram", [](VirtualBus& bus) { bus.HoldOpen(kPath); },
       false},
      {"ListsThatFail",
       [](VirtualBus& bus) {
         // A listing that fails says nothing about devices coming or going, so it must not wake
         // the wait.
         bus.FailDeviceLists();
         EXPECT_EQ(bus.PresentDevices().status, Status::IoError);
       },
       false},
      {"CountdownsStillRunning",
       [](VirtualBus& bus) {
         // Both countdowns start at 2. The listing below uses up one of the lists and no request
         // is sent, so neither runs out and the device stays.
         bus.UnplugAfter(kPath, 2);
         bus.VanishAfterLists(kPath, 2);
         EXPECT_EQ(Present(bus), Paths{kPath});
       },
       false},
  };
}

class WakeTest : public ::testing::TestWithParam<WakeCase> {};

// The note is taken at once (a zero timeout): whether it was made does not
// depend on when the wait begins.
TEST_P(WakeTest, WaitIsWokenByDevicesThatComeOrGoAndByNothingElse) {
  using std::chrono::milliseconds;
  VirtualBus bus;
  bus.Plug(kPath);
  // Plugging in leaves a note of its own. It has to be taken first, and the second call shows that
  // none is left; otherwise an event that wakes nothing would seem to wake the wait.
  ASSERT_TRUE(bus.WaitForPlugChange(milliseconds(0)));  // its plugging in
  ASSERT_FALSE(bus.WaitForPlugChange(milliseconds(0)));

  GetParam().event(bus);
  EXPECT_EQ(bus.WaitForPlugChange(milliseconds(0)), GetParam().wakes);
  EXPECT_FALSE(bus.WaitForPlugChange(milliseconds(0)));  // taken once
}

INSTANTIATE_TEST_SUITE_P(Events, WakeTest, ::testing::ValuesIn(WakeCases()),
                         [](const auto& info) { return info.param.name; });

TEST(VirtualBus, ConnectionThatOutlivesTheBusIsDisconnected) {
  auto bus = std::make_unique<VirtualBus>();
  auto chip = bus->Plug(kPath);
  auto connection = OpenOk(*bus, kPath);
  ASSERT_NE(connection, nullptr);
  // The bus is destroyed while a connection is still open; from here on that connection must
  // answer without it.
  bus.reset();
  EXPECT_EQ(ReadWord(*connection, 0).status, Status::Disconnected);
  EXPECT_EQ(WriteWord(*connection, 0, 1).status, Status::Disconnected);
  // The chip outlives the bus through the test's pointer, which makes it possible to see that
  // neither request reached it.
  EXPECT_TRUE(chip->Requests().empty());
  connection.reset();  // must not touch the destroyed bus
}

}  // namespace

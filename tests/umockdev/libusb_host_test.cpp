// SPDX-License-Identifier: MIT
// The real host over libusb on emulated devices: which devices it lists and
// how, and what opening one and talking to it gives.
#include "libusb_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "converter_holders.h"
#include "real_usb_path_fixture.h"
#include "request_log.h"
#include "support/log_time.h"
#include "support/usb_device_path.h"

namespace {

using emulated_usb::Converter;
using emulated_usb::Hub;
using emulated_usb::Mouse;
using emulated_usb::RootHub;
using emulated_usb::UsbDevice;
using usbhost::SetupPacket;
using usbhost::Status;
using virtual_converter::RequestKind;

const UsbDevice kConverter = Converter(1, {2}, 5);
// Written out, not derived from kConverter: "1-2" is its bus and port, so the two must change
// together.
const std::string kConverterPath = ConverterPath("1-2");

// ---------------------------------------------------------------------------
// Listing: every device in bus order, whatever order the kernel found them in.

struct LayoutCase {
  std::string name;
  std::vector<UsbDevice> devices;  // in the order the bed describes them
  std::vector<std::string> paths;  // as listed
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead of
// the object's bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// The second layout is shuffled on purpose. A root hub comes first on its bus as port 0, and a hub
// comes before what hangs on it: 1-0, 1-1, 1-1.2, 1-1.3, 1-1.4, 1-2, 1-3. Along that list the hub
// and the devices after it have the numbers 2, 7, 4, 9, 5, 6, so sorting by device number would
// fail. Devices of other vendors are expected too, since listing does not filter.
std::vector<LayoutCase> LayoutCases() {
  return {
      {"OneConverter",
       {RootHub(1), kConverter},
       {UsbDevicePath("vid_1d6b&pid_0002", "1-0"), kConverterPath}},
      {"ConvertersAndOtherDevicesOnTwoBuses",
       {RootHub(2), Converter(2, {1}, 3), RootHub(1),
        Converter(1, {3}, 6, 0x1a86, 0x6001), kConverter, Hub(1, {1}, 2),
        Converter(1, {1, 4}, 9, 0x0403, 0x6010), Mouse(1, {1, 3}, 4),
        Converter(1, {1, 2}, 7, 0x0403, 0xec70)},
       {UsbDevicePath("vid_1d6b&pid_0002", "1-0"),
        UsbDevicePath("vid_05e3&pid_0608", "1-1"),
        UsbDevicePath("vid_0403&pid_ec70", "1-1.2"),
        UsbDevicePath("vid_046d&pid_c52b", "1-1.3"),
        UsbDevicePath("vid_0403&pid_6010", "1-1.4"),
        UsbDevicePath("vid_0403&pid_6001", "1-2"),
        UsbDevicePath("vid_1a86&pid_6001", "1-3"),
        UsbDevicePath("vid_1d6b&pid_0002", "2-0"),
        UsbDevicePath("vid_0403&pid_6001", "2-1")}},
      {"ConverterBehindTwoHubs",
       {RootHub(3), Hub(3, {4}, 2), Hub(3, {4, 1}, 3),
        Converter(3, {4, 1, 2}, 4)},
       {UsbDevicePath("vid_1d6b&pid_0002", "3-0"),
        UsbDevicePath("vid_05e3&pid_0608", "3-4"),
        UsbDevicePath("vid_05e3&pid_0608", "3-4.1"),
        UsbDevicePath("vid_0403&pid_6001", "3-4.1.2")}},
  };
}

// Has no SetUp of its own: each layout brings its root hubs, and the bus holds nothing else.
class HostLayoutTest : public RealUsbPathTest,
                       public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(HostLayoutTest, ListsEveryDeviceInBusOrder) {
  Plug(GetParam().devices);
  // Compares whole vectors, so a missing, extra or misplaced device fails.
  EXPECT_EQ(ListedPaths(), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(Layouts, HostLayoutTest,
                         ::testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Opening and talking to a converter.

class HostTest : public RealUsbPathTest {
 protected:
  // The tests below that expect three listed paths count these devices. The mouse has no chip or
  // usbfs handler, as Plug gives those to converters alone.
  void SetUp() override { Plug({RootHub(1), Mouse(1, {1}, 2), kConverter}); }
};

TEST_F(HostTest, OpenedConverterAnswersThroughItsChip) {
  // Replaces the factory words that Plug loaded.
  Chip(kConverter).SetContents(reprogram_run::ExpectedWords());
  usbhost::OpenResult opened = host_.Open(kConverterPath);
  ASSERT_EQ(opened.status, Status::Ok);
  ASSERT_TRUE(opened.connection);

  std::uint8_t word[2] = {};
  // A vendor read: wIndex is the word's address, here 2, and wLength asks for its two bytes.
  const usbhost::TransferResult read =
      opened.connection->ControlTransfer({0xC0, 0x90, 0, 2, 2}, word);
  // A write carries everything in the setup packet, the value in wValue and the address in wIndex.
  // With no data stage the buffer may be null.
  const usbhost::TransferResult written =
      opened.connection->ControlTransfer({0x40, 0x91, 0x1234, 9, 0}, nullptr);

  EXPECT_EQ(read.status, Status::Ok);
  EXPECT_EQ(read.transferred, 2);
  // Words travel low byte first: 0x34 and 0x12 make 0x1234.
  EXPECT_EQ(word[0] | word[1] << 8, reprogram_run::ExpectedWords()[2]);
  EXPECT_EQ(written.status, Status::Ok);
  // Counts data bytes only, so a write that succeeded still reports 0.
  EXPECT_EQ(written.transferred, 0);
  EXPECT_EQ(Chip(kConverter).Contents()[9], 0x1234);
  // The comparison is exact, so opening the converter must leave no entry of its own in the chip's
  // record.
  EXPECT_EQ(
      reprogram_run::Recorded(Chip(kConverter)),
      (std::vector<reprogram_run::Request>{
          {RequestKind::ReadWord, 2, 0}, {RequestKind::WriteWord, 9, 0x1234}}));
}

// One way for a transfer to end. The fault is set up once the converter is open, so it strikes the
// transfer and not Open().
struct TransferCase {
  std::string name;
  std::function<void(virtual_converter::EmulatedFtChip&,
                     emulated_usb::UsbfsDevice&)>
      fault;
  Status status;
  std::string logged;  // the outcome in the request log's line
};

void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

class HostTransferTest : public HostTest,
                         public ::testing::WithParamInterface<TransferCase> {};

// And logs it in libusb's terms, with the kernel's errno where it gave one.
TEST_P(HostTransferTest, ReportsHowTheTransferEnded) {
  usbhost::OpenResult opened = host_.Open(kConverterPath);
  ASSERT_EQ(opened.status, Status::Ok);
  GetParam().fault(Chip(kConverter), Node(kConverter));
  std::vector<std::string> logged;
  // Starts after Open() and the fault, so that it hears this one transfer. It writes to `logged`
  // by reference, which is declared first and so outlives it.
  const usbhost::ScopedRequestLog log(
      [&](std::string_view line) { logged.emplace_back(line); });

  // 0x92 is the erase request, the kind that the Stalled case makes the chip fail.
  EXPECT_EQ(
      opened.connection->ControlTransfer({0x40, 0x92, 0, 0, 0}, nullptr).status,
      GetParam().status);
  // Stops the test here if nothing was logged, before logged[0] is read.
  ASSERT_EQ(logged.size(), 1u);
  // The time at its end is not compared.
  EXPECT_EQ(WithoutTime(logged[0]),
            "libusb: bmRequestType=0x40 bRequest=0x92 wValue=0x0000 "
            "wIndex=0x0000 wLength=0 -> " +
                GetParam().logged);
}

// The faults sit at different levels: the chip refuses the erase, or the node fails or withholds
// the answer. DeviceGone unplugs only the node and leaves the bed's device in place, so the open
// connection must learn of the loss from the transfer itself. That case alone expects an errno in
// the log line.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, HostTransferTest,
    ::testing::Values(
        TransferCase{"Answered", [](auto&, auto&) {}, Status::Ok,
                     "Ok, 0 bytes"},
        TransferCase{
            "Stalled",
            [](auto& chip, auto&) { chip.FailRequest(RequestKind::Erase, 1); },
            Status::Stall, "LIBUSB_ERROR_PIPE (-9) Stall"},
        TransferCase{"DeviceGone", [](auto&, auto& node) { node.Unplug(); },
                     Status::Disconnected,
                     "LIBUSB_ERROR_NO_DEVICE (-4) Disconnected, errno 19 "
                     "ENODEV"},
        // Waits out the host's one-second timeout.
        TransferCase{"NeverAnswered",
                     [](auto&, auto& node) { node.NeverComplete(1); },
                     Status::Timeout, "LIBUSB_ERROR_TIMEOUT (-7) Timeout"}),
    [](const auto& info) { return info.param.name; });

// Each path misses differently: a free port, the same port number on another bus, the right port
// with another product ID, a node path instead of a device path, and an empty string. The third
// shows that the IDs must match as well as the location.
TEST_F(HostTest, PathOfNoPresentDeviceIsNotFound) {
  for (const std::string& path :
       {UsbDevicePath("vid_0403&pid_6001", "1-3"),
        UsbDevicePath("vid_0403&pid_6001", "2-2"),
        UsbDevicePath("vid_0403&pid_6010", "1-2"),
        std::string("/dev/bus/usb/001/005"), std::string()}) {
    const usbhost::OpenResult opened = host_.Open(path);
    EXPECT_EQ(opened.status, Status::NotFound) << path;
    EXPECT_FALSE(opened.connection) << path;
  }
  // Not even the near misses may send the present converter a request.
  EXPECT_TRUE(Chip(kConverter).Requests().empty());
}

// Whoever holds the device, a second opener is refused until it lets go.
class HostHolderTest : public HostTest,
                       public ::testing::WithParamInterface<HolderCase> {};

// The refused attempt comes first and uses the same host as the later one, so the test also fails
// if a refusal leaves something behind that keeps the converter busy.
TEST_P(HostHolderTest, SecondOpenerIsBusyUntilTheHolderLetsGo) {
  const std::function<void()> let_go =
      GetParam().hold(host_, kConverter, kConverterPath);

  const usbhost::OpenResult refused = host_.Open(kConverterPath);
  EXPECT_EQ(refused.status, Status::Busy);
  EXPECT_FALSE(refused.connection);
  // Must come before the next Open(), which expects the converter to be free.
  let_go();
  const usbhost::OpenResult opened = host_.Open(kConverterPath);
  EXPECT_EQ(opened.status, Status::Ok);
  EXPECT_TRUE(opened.connection);
}

INSTANTIATE_TEST_SUITE_P(Holders, HostHolderTest,
                         ::testing::ValuesIn(HolderCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(HostTest, UnpluggedConverterIsNeitherListedNorOpened) {
  // Lists once while the converter is present, so that the host has already seen it and must drop
  // it afterwards.
  ASSERT_EQ(ListedPaths().size(), 3u);
  // Both halves are needed: the node makes requests fail, and the bed takes the device off the
  // bus.
  Node(kConverter).Unplug();
  bed_.Unplug(kConverter);

  EXPECT_EQ(ListedPaths(), (std::vector<std::string>{
                               UsbDevicePath("vid_1d6b&pid_0002", "1-0"),
                               UsbDevicePath("vid_046d&pid_c52b", "1-1")}));
  // A device that has left the bus is NotFound, as if it had never been there; Disconnected is for
  // a connection already open.
  EXPECT_EQ(host_.Open(kConverterPath).status, Status::NotFound);
}

TEST_F(HostTest, ConverterPluggedInWhileTheHostRunsIsListedAndOpens) {
  // The host has already listed the bus once, so the second converter must show up without a new
  // host.
  ASSERT_EQ(ListedPaths().size(), 3u);
  // Needs a device number of its own: chips and nodes are kept by node path, and a shared path
  // would replace those of kConverter.
  const UsbDevice second = Converter(1, {3}, 8);
  Plug({second});

  EXPECT_EQ(ListedPaths(),
            (std::vector<std::string>{
                UsbDevicePath("vid_1d6b&pid_0002", "1-0"),
                UsbDevicePath("vid_046d&pid_c52b", "1-1"), kConverterPath,
                UsbDevicePath("vid_0403&pid_6001", "1-3")}));
  const usbhost::OpenResult opened =
      host_.Open(UsbDevicePath("vid_0403&pid_6001", "1-3"));
  ASSERT_EQ(opened.status, Status::Ok);
  EXPECT_EQ(
      opened.connection->ControlTransfer({0x40, 0x92, 0, 0, 0}, nullptr).status,
      Status::Ok);
  // One request here and none on kConverter show that the path led to the right one of two
  // converters with equal IDs.
  EXPECT_EQ(Chip(second).Requests().size(), 1u);
  EXPECT_TRUE(Chip(kConverter).Requests().empty());
}

}  // namespace

// SPDX-License-Identifier: MIT
// Whole reprogramming runs through the real host: the core's platform calls,
// the stand-in, LibusbHost, libusb and usbfs ioctls, down to the emulated
// chip behind the converter's node.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "converter_holders.h"
#include "real_usb_path_fixture.h"
#include "request_log.h"
#include "support/setup_packet.h"
#include "support/usb_device_path.h"
#include "win32_api.h"

namespace {

using emulated_usb::Converter;
using emulated_usb::Hub;
using emulated_usb::Mouse;
using emulated_usb::RootHub;
using emulated_usb::UsbDevice;
using emulated_usb::UsbfsDevice;
using reprogram_run::AfterRequests;
using reprogram_run::ExpectedWords;
using reprogram_run::FactoryWords;
using reprogram_run::kWholeRun;
using reprogram_run::Outcome;
using reprogram_run::Recorded;
using reprogram_run::Request;
using reprogram_run::RunReprogram;
using reprogram_run::RunRequests;
using reprogram_run::SeenByChip;
using reprogram_run::TransfersThrough;
using virtual_converter::Eeprom;
using virtual_converter::EmulatedFtChip;

const UsbDevice kConverter = Converter(1, {2}, 5);
const std::string kConverterPath = ConverterPath("1-2");

class ReprogramOverUsbfsTest : public RealUsbPathTest {
 protected:
  void SetUp() override { Plug({RootHub(1), Mouse(1, {1}, 2), kConverter}); }

  // Nothing of the run keeps the device: it opens again at once.
  void ExpectReleased() {
    const usbhost::OpenResult opened = host_.Open(kConverterPath);
    EXPECT_EQ(opened.status, usbhost::Status::Ok);
  }
};

TEST_F(ReprogramOverUsbfsTest, RunWritesAndVerifiesTheWholeImage) {
  const Outcome run = RunReprogram();

  EXPECT_EQ(run.text, reprogram_run::kReprogrammedText);
  EXPECT_TRUE(run.result);
  EXPECT_EQ(Recorded(Chip(kConverter)), SeenByChip(RunRequests()));
  EXPECT_EQ(Chip(kConverter).Contents(), ExpectedWords());
  EXPECT_EQ(Chip(kConverter).LatencyTimer(), 16);
  ExpectReleased();
}

// Each run opens the converter afresh and writes the whole image again.
TEST_F(ReprogramOverUsbfsTest, RunsOneAfterAnotherEachReprogramTheConverter) {
  for (int run_count = 1; run_count <= 5; ++run_count) {
    SCOPED_TRACE(run_count);
    Chip(kConverter).ClearRequests();
    Chip(kConverter).SetContents(FactoryWords());

    const Outcome run = RunReprogram();

    EXPECT_EQ(run.text, reprogram_run::kReprogrammedText);
    EXPECT_EQ(Recorded(Chip(kConverter)), SeenByChip(RunRequests()));
    EXPECT_EQ(Chip(kConverter).Contents(), ExpectedWords());
  }
}

// Every vendor request that went over the bus reached the chip unchanged;
// whatever else the run sent is the USB core's standard requests.
TEST_F(ReprogramOverUsbfsTest, RunSendsNothingButTheChipsRequestsToTheChip) {
  ASSERT_TRUE(RunReprogram().result);

  std::vector<usbhost::SetupPacket> vendor;
  for (const usbhost::SetupPacket& setup : Node(kConverter).Transfers()) {
    if ((setup.bmRequestType & 0x60) == 0x40) {
      vendor.push_back(setup);
    } else {
      EXPECT_EQ(setup.bmRequestType & 0x60, 0x00) << int(setup.bRequest);
    }
  }
  const auto requests = Chip(kConverter).Requests();
  ASSERT_EQ(vendor.size(), requests.size());
  for (std::size_t i = 0; i < vendor.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(vendor[i], requests[i].setup);
  }
}

// ---------------------------------------------------------------------------
// The chip or the bus failing at each kind of request.

struct FaultCase {
  std::string name;
  std::function<void(EmulatedFtChip&, UsbfsDevice&)> fault;
  std::string text;
  lumovar::RunReport report;
  std::vector<Request> requests;
  Eeprom eeprom_afterwards;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// The chip's own faults at the first, last and two middle words (the
// virtual bus has them at every word), and what only a real path can do.
std::vector<FaultCase> FaultCases() {
  std::vector<FaultCase> cases;
  for (const reprogram_run::ChipFault& f :
       reprogram_run::ChipFaults({0, 10, 32, 63})) {
    cases.push_back(
        {f.name,
         [fault = f.fault](EmulatedFtChip& chip, UsbfsDevice&) { fault(chip); },
         f.text, f.report, f.requests, f.eeprom_afterwards});
  }
  // The host gives up after its one-second timeout.
  cases.push_back(
      {"EraseNeverAnswered",
       [](EmulatedFtChip&, UsbfsDevice& node) { node.NeverComplete(1); },
       reprogram_run::kEraseText,
       reprogram_run::Report(lumovar::Outcome::EraseFailed, ERROR_SEM_TIMEOUT,
                             1),
       {},
       FactoryWords()});
  return cases;
}

class ReprogramFaultTest : public ReprogramOverUsbfsTest,
                           public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ReprogramFaultTest, FailsWithItsTextAndLeavesTheChipAsExpected) {
  const FaultCase& c = GetParam();
  c.fault(Chip(kConverter), Node(kConverter));

  const Outcome run = RunReprogram();

  EXPECT_EQ(run.text, c.text);
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.report, c.report);
  EXPECT_EQ(Recorded(Chip(kConverter)), c.requests);
  EXPECT_EQ(Chip(kConverter).Contents(), c.eeprom_afterwards);
  EXPECT_EQ(Chip(kConverter).LatencyTimer(), 16);
  ExpectReleased();
}

INSTANTIATE_TEST_SUITE_P(Faults, ReprogramFaultTest,
                         ::testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The converter falls silent for good at one request of the run. The host
// waits its one-second timeout once; the requests the core still sends after
// it (the rest of the writes, or of the read-backs) fail at once, unsent.

struct SilenceCase {
  std::string name;
  int answered;  // requests the chip answered before it fell silent
  std::string text;
};

void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.name; }

class ReprogramSilenceTest : public ReprogramOverUsbfsTest,
                             public ::testing::WithParamInterface<SilenceCase> {
};

TEST_P(ReprogramSilenceTest, RunEndsAfterOneTimeoutAndSendsNothingMore) {
  const SilenceCase& c = GetParam();
  Node(kConverter).FallSilent(TransfersThrough(c.answered) + 1);
  int driver_requests = 0;  // DeviceIoControl calls the core made
  const usbhost::ScopedRequestLog log([&](std::string_view line) {
    if (line.rfind("driver: IOCTL_", 0) == 0) ++driver_requests;
  });

  const auto start = std::chrono::steady_clock::now();
  const Outcome run = RunReprogram();
  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;

  EXPECT_EQ(run.text, c.text);
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.report.platform_error, ERROR_SEM_TIMEOUT);
  // A device that stopped answering cannot have its latency timer set back.
  EXPECT_EQ(Recorded(Chip(kConverter)),
            SeenByChip(RunRequests(c.answered), {.set_back = false}));
  EXPECT_EQ(Chip(kConverter).Contents(),
            AfterRequests(c.answered, FactoryWords()));
  // The unanswered request was the last to reach the device.
  std::size_t vendor = 0;
  for (const usbhost::SetupPacket& setup : Node(kConverter).Transfers()) {
    if ((setup.bmRequestType & 0x60) == 0x40) ++vendor;
  }
  EXPECT_EQ(vendor, static_cast<std::size_t>(TransfersThrough(c.answered)) + 1);
  ExpectReleased();

  // A figure, not a check: bounded by one timeout, however many requests.
  RecordProperty("run_seconds", std::to_string(took.count()));
  const int waited_for = driver_requests - c.answered;  // without the end
  std::cout << "[ silence  ] " << c.name << ": " << driver_requests
            << " requests from the core, " << waited_for - 1
            << " of them after the timeout and refused unsent; the run took "
            << took.count() << " s, where a 1 s timeout for each would be "
            << waited_for << " s\n";
}

INSTANTIATE_TEST_SUITE_P(
    FallsSilent, ReprogramSilenceTest,
    ::testing::Values(SilenceCase{"AtTheErase", 0, reprogram_run::kEraseText},
                      SilenceCase{"AtTheWriteOfWord31",
                                  reprogram_run::kThroughErase + 31,
                                  reprogram_run::kWriteText},
                      SilenceCase{"AtTheReadBackOfWord20",
                                  reprogram_run::kThroughWrites + 20,
                                  reprogram_run::kWriteText}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The converter unplugged in the middle of a run: the kernel's remove event
// and the device gone from sysfs and /dev while a transfer waits.

struct UnplugCase {
  int answered;  // requests the chip answered before the unplug
  std::string text;
};

void PrintTo(const UnplugCase& c, std::ostream* os) { *os << c.answered; }

class ReprogramUnplugTest : public ReprogramOverUsbfsTest,
                            public ::testing::WithParamInterface<UnplugCase> {};

TEST_P(ReprogramUnplugTest, RunFailsAndTheConverterIsGoneAfterwards) {
  const UnplugCase& c = GetParam();
  UsbfsDevice& node = Node(kConverter);
  node.HoldTransfer(TransfersThrough(c.answered) + 1);
  Outcome run;
  {
    std::jthread runner([&] {
      run = RunReprogram();
      node.StopWaiting();
    });
    ASSERT_TRUE(node.WaitUntilHeld()) << "the run ended first: " << run.text;
    bed_.Unplug(kConverter);
    node.Unplug();
  }

  EXPECT_EQ(run.text, c.text);
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.report.platform_error, ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(Recorded(Chip(kConverter)),
            SeenByChip(RunRequests(c.answered), {.set_back = false}));
  EXPECT_EQ(Chip(kConverter).Contents(),
            AfterRequests(c.answered, FactoryWords()));
  const Outcome next = RunReprogram();
  EXPECT_EQ(next.text, reprogram_run::kFindText);
  EXPECT_FALSE(next.result);
}

INSTANTIATE_TEST_SUITE_P(
    Unplugged, ReprogramUnplugTest,
    ::testing::Values(UnplugCase{0, reprogram_run::kEraseText},
                      UnplugCase{1, reprogram_run::kWriteText},
                      UnplugCase{40, reprogram_run::kWriteText},
                      UnplugCase{65, reprogram_run::kWriteText},
                      UnplugCase{kWholeRun - 1, reprogram_run::kWriteText}),
    [](const auto& info) {
      return "After" + std::to_string(info.param.answered) + "Requests";
    });

// ---------------------------------------------------------------------------
// Another opener holds the converter: the run cannot open it, touches
// nothing, and the next run after it lets go succeeds.

class ReprogramHeldTest : public ReprogramOverUsbfsTest,
                          public ::testing::WithParamInterface<HolderCase> {};

TEST_P(ReprogramHeldTest, RunCannotOpenTheConverterWhileAnotherHoldsIt) {
  const std::function<void()> let_go =
      GetParam().hold(host_, kConverter, kConverterPath);

  const Outcome refused = RunReprogram();
  const DWORD error = GetLastError();
  let_go();
  const Outcome after = RunReprogram();

  EXPECT_EQ(refused.text, reprogram_run::kOpenText);
  EXPECT_FALSE(refused.result);
  EXPECT_EQ(error, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(after.text, reprogram_run::kReprogrammedText);
  EXPECT_EQ(Recorded(Chip(kConverter)), SeenByChip(RunRequests()));
  EXPECT_EQ(Chip(kConverter).Contents(), ExpectedWords());
}

INSTANTIATE_TEST_SUITE_P(Holders, ReprogramHeldTest,
                         ::testing::ValuesIn(HolderCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Which device on a busy bus the run picks: the first converter with the
// default identity in bus order, whatever order the kernel found them in.

class ReprogramLayoutTest : public RealUsbPathTest {};

TEST_F(ReprogramLayoutTest, ReprogramsOnlyTheFirstDefaultConverterInBusOrder) {
  const UsbDevice on_bus_two = Converter(2, {1}, 3);
  const UsbDevice reprogrammed_before = Converter(1, {1, 2}, 7, 0x0403, 0xec70);
  const UsbDevice other_product = Converter(1, {1, 4}, 9, 0x0403, 0x6010);
  const UsbDevice other_vendor = Converter(1, {3}, 6, 0x1a86, 0x6001);
  const UsbDevice first = Converter(1, {2}, 5);
  Plug({RootHub(2), on_bus_two, RootHub(1), other_vendor, first, Hub(1, {1}, 2),
        other_product, Mouse(1, {1, 3}, 4), reprogrammed_before});

  const Outcome run = RunReprogram();

  EXPECT_EQ(run.text, reprogram_run::kReprogrammedText);
  EXPECT_TRUE(run.result);
  EXPECT_EQ(Recorded(Chip(first)), SeenByChip(RunRequests()));
  EXPECT_EQ(Chip(first).Contents(), ExpectedWords());
  for (const UsbDevice& untouched :
       {on_bus_two, reprogrammed_before, other_product, other_vendor}) {
    SCOPED_TRACE(emulated_usb::SysfsName(untouched));
    EXPECT_EQ(Recorded(Chip(untouched)), std::vector<Request>());
    EXPECT_TRUE(Node(untouched).Transfers().empty());
    EXPECT_EQ(Chip(untouched).Contents(), FactoryWords());
  }
}

TEST_F(ReprogramLayoutTest, NoDefaultConverterOnTheBusIsNotFound) {
  const UsbDevice reprogrammed_before = Converter(1, {2}, 5, 0x0403, 0xec70);
  Plug({RootHub(1), Mouse(1, {1}, 2), reprogrammed_before});

  const Outcome run = RunReprogram();

  EXPECT_EQ(run.text, reprogram_run::kFindText);
  EXPECT_FALSE(run.result);
  EXPECT_TRUE(Node(reprogrammed_before).Transfers().empty());
}

}  // namespace

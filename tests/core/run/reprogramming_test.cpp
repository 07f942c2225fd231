// SPDX-License-Identifier: MIT
#include "reprogramming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/image_bytes.h"
#include "support/lumovar_expected_image.h"
#include "support/reprogram_run.h"
#include "support/run_on_bus.h"
#include "support/usb_device_path.h"
#include "support/virtual_bus_fixture.h"

namespace {

using reprogram_run::ErasedWords;
using reprogram_run::ExpectedWords;
using reprogram_run::FactoryWords;
using reprogram_run::kEraseText;
using reprogram_run::kFindText;
using reprogram_run::kOpenText;
using reprogram_run::kReprogrammedText;
using reprogram_run::kWriteText;
using reprogram_run::Outcome;
using reprogram_run::Recorded;
using reprogram_run::Report;
using reprogram_run::Request;
using reprogram_run::RunReprogram;
using reprogram_run::RunRequests;
using reprogram_run::SeenByChip;
using reprogram_run::UnreadFrom;
using virtual_converter::Eeprom;
using virtual_converter::EmulatedFtChip;
using virtual_converter::RequestKind;
using virtual_converter::VirtualBus;

const std::string kConverter = ConverterPath("ft000001");
const std::string kSecondConverter = ConverterPath("ft000002");
const std::string kMouse = UsbDevicePath("vid_046d&pid_c52b", "5&2f1e3d&0&1");
const std::string kVendorOnly = UsbDevicePath("vid_0403&pid_6010", "ft4232");
const std::string kProductOnly = UsbDevicePath("vid_1a86&pid_6001", "ch340");
const std::string kAlreadyReprogrammed =
    UsbDevicePath("vid_0403&pid_ec70", "ft000003");
// Devices whose paths hold the texts "_0403" and "_6001" but whose IDs are
// not 0403:6001: none of them is a converter of the default identity.
const std::string kSwappedIds = UsbDevicePath("vid_6001&pid_0403", "1-3");
const std::string kForeignWithPid0403 =
    UsbDevicePath("vid_1234&pid_0403", "ab_6001");
const std::string kForeignWithBothInInstance =
    UsbDevicePath("VID_1A86&PID_7523", "X_0403_6001");
const std::string kVendorOfFiveDigits =
    UsbDevicePath("vid_04030&pid_6001", "1-4");
const std::string kProductOfFiveDigits =
    UsbDevicePath("vid_0403&pid_60011", "1-5");
const std::string kProductNotHex =
    UsbDevicePath("vid_0403&pid_600g", "hub_6001");

// A converter path of exactly `length` characters.
std::string ConverterPathOfLength(std::size_t length) {
  std::string path = "\\\\?\\usb#vid_0403&pid_6001#";
  path.resize(length, 'a');
  return path;
}

class ReprogramTest : public VirtualBusTest {
 protected:
  std::shared_ptr<EmulatedFtChip> Plug(const std::string& path) {
    return reprogram_run::PlugFactoryConverter(bus_, path);
  }

  void ExpectReleased(const std::string& path) {
    reprogram_run::ExpectReleased(bus_, path);
  }
};

// ---------------------------------------------------------------------------
// One converter on the bus, each fault at each place it can strike.

using Fault = std::function<void(VirtualBus&, EmulatedFtChip&)>;

struct RunCase {
  std::string name;
  Fault fault;
  std::string text;
  lumovar::RunReport report;
  std::vector<Request> requests;
  Eeprom eeprom_afterwards;
  int opens;
  // False when the device is unplugged during the run: the bus then forgets
  // it, open and close counts included.
  bool stays_plugged;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

Fault NoFault() {
  return [](VirtualBus&, EmulatedFtChip&) {};
}

Fault Reject(RequestKind kind, int nth) {
  return
      [=](VirtualBus&, EmulatedFtChip& chip) { chip.FailRequest(kind, nth); };
}

std::vector<RunCase> RunCases() {
  std::vector<RunCase> cases = {
      {"Succeeds", NoFault(), kReprogrammedText,
       Report(lumovar::Outcome::Reprogrammed), SeenByChip(RunRequests()),
       ExpectedWords(), 1, true},
      {"HeldOpenByAnotherProgram",
       [](VirtualBus& bus, EmulatedFtChip&) { bus.HoldOpen(kConverter); },
       kOpenText,
       Report(lumovar::Outcome::NotOpened, ERROR_SHARING_VIOLATION),
       {},
       FactoryWords(),
       0,
       true},
      // The device answers exactly the run's requests and goes right after
      // the last one: the run must need no more than these.
      {"UnpluggedJustAfterTheLastRequest",
       [](VirtualBus& bus, EmulatedFtChip&) {
         bus.UnplugAfter(kConverter,
                         static_cast<int>(SeenByChip(RunRequests()).size()));
       },
       kReprogrammedText, Report(lumovar::Outcome::Reprogrammed),
       SeenByChip(RunRequests()), ExpectedWords(), 1, false},
  };

  // The chip's own faults at every word, as the usbfs run has them at some.
  std::vector<int> every_word(virtual_converter::kEepromWords);
  for (int i = 0; i < virtual_converter::kEepromWords; ++i) every_word[i] = i;
  for (const reprogram_run::ChipFault& f :
       reprogram_run::ChipFaults(every_word)) {
    cases.push_back(
        {f.name,
         [fault = f.fault](VirtualBus&, EmulatedFtChip& chip) { fault(chip); },
         f.text, f.report, f.requests, f.eeprom_afterwards, 1, true});
  }

  // Unplugged right after the erase, during the writes, between writes and
  // read-backs, and during the read-backs.
  for (const int answered : {1, 2, 40, 64, 65, 66, 100, 128}) {
    Eeprom afterwards = ErasedWords();
    for (int i = 0; i < answered - 1 && i < 64; ++i) {
      afterwards[i] = ExpectedWords()[i];
    }
    // Every request from the first unanswered one on is rejected.
    const auto first = static_cast<std::uint32_t>(answered - 1);
    const lumovar::RunReport report =
        first < 64
            ? Report(lumovar::Outcome::WriteFailed, ERROR_DEVICE_NOT_CONNECTED,
                     64 - first, first)
            : Report(lumovar::Outcome::VerifyFailed, ERROR_DEVICE_NOT_CONNECTED,
                     128 - first, first - 64, UnreadFrom(first - 64));
    // The latency timer cannot be set back on a device that has gone.
    cases.push_back({"UnpluggedAfter" + std::to_string(answered) + "Requests",
                     [=](VirtualBus& bus, EmulatedFtChip&) {
                       bus.UnplugAfter(
                           kConverter,
                           reprogram_run::TransfersThrough(answered));
                     },
                     kWriteText, report,
                     SeenByChip(RunRequests(answered), {.set_back = false}),
                     afterwards, 1, false});
  }
  return cases;
}

class ReprogramRunTest : public ReprogramTest,
                         public ::testing::WithParamInterface<RunCase> {};

TEST_P(ReprogramRunTest, ReportsTheOutcomeAndLeavesTheDeviceAsExpected) {
  const RunCase& c = GetParam();
  const auto chip = Plug(kConverter);
  c.fault(bus_, *chip);

  const Outcome run = RunReprogram();

  EXPECT_EQ(run.text, c.text);
  EXPECT_EQ(run.result, c.report.Succeeded());
  EXPECT_EQ(run.report, c.report);
  EXPECT_EQ(Recorded(*chip), c.requests);
  EXPECT_EQ(chip->Contents(), c.eeprom_afterwards);
  if (c.stays_plugged) {
    EXPECT_EQ(chip->LatencyTimer(), 16);
    EXPECT_EQ(bus_.OpenCount(kConverter), c.opens);
    ExpectReleased(kConverter);
  }
}

INSTANTIATE_TEST_SUITE_P(ReprogramFaults, ReprogramRunTest,
                         ::testing::ValuesIn(RunCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Which device on the bus the run picks: the first converter in bus order
// with the default identity, and no other device is opened.

struct BusDevice {
  std::string path;
  std::function<void(VirtualBus&, const std::string&)> set_up = nullptr;
};

struct BusCase {
  std::string name;
  std::vector<BusDevice> devices;  // in bus order
  int reprogrammed;                // index into devices; -1 for none
  std::string text;
};

void PrintTo(const BusCase& c, std::ostream* os) { *os << c.name; }

std::vector<BusCase> BusCases() {
  const auto held = [](VirtualBus& bus, const std::string& path) {
    bus.HoldOpen(path);
  };
  // Counted, then gone before it can be selected.
  const auto vanishes = [](VirtualBus& bus, const std::string& path) {
    bus.VanishAfterLists(path, 1);
  };
  return {
      {"NoDevice", {}, -1, kFindText},
      {"OnlyTheVendorIdMatches", {{kVendorOnly}}, -1, kFindText},
      {"OnlyTheProductIdMatches", {{kProductOnly}}, -1, kFindText},
      {"AlreadyReprogrammedConverter", {{kAlreadyReprogrammed}}, -1, kFindText},
      {"HalvesOfTheIdentityOnTwoDevices",
       {{kMouse}, {kVendorOnly}, {kProductOnly}},
       -1,
       kFindText},
      {"ConverterGoneBeforeSelected", {{kConverter, vanishes}}, -1, kFindText},
      // One character more than a device path may have: a shortened path
      // could name another device, so it is not taken.
      {"ConverterPathTooLong", {{ConverterPathOfLength(256)}}, -1, kFindText},
      {"LongestConverterPath",
       {{ConverterPathOfLength(255)}},
       0,
       kReprogrammedText},
      {"OtherDeviceBeforeTheConverter",
       {{kMouse}, {kConverter}},
       1,
       kReprogrammedText},
      {"PartialMatchesBeforeTheConverter",
       {{kVendorOnly}, {kProductOnly}, {kConverter}, {kMouse}},
       2,
       kReprogrammedText},
      {"TwoConverters",
       {{kConverter}, {kSecondConverter}},
       0,
       kReprogrammedText},
      {"TwoConvertersAfterOtherDevices",
       {{kMouse}, {kSecondConverter}, {kAlreadyReprogrammed}, {kConverter}},
       1,
       kReprogrammedText},
      {"SwappedIdsBeforeTheConverter",
       {{kSwappedIds}, {kConverter}},
       1,
       kReprogrammedText},
      {"TextsOutsideTheIdsBeforeTheConverter",
       {{kForeignWithPid0403}, {kForeignWithBothInInstance}, {kConverter}},
       2,
       kReprogrammedText},
      {"OnlyDevicesWithTheTextsOutsideTheirIds",
       {{kSwappedIds}, {kForeignWithPid0403}, {kForeignWithBothInInstance}},
       -1,
       kFindText},
      {"OnlyMalformedIds",
       {{kVendorOfFiveDigits}, {kProductOfFiveDigits}, {kProductNotHex}},
       -1,
       kFindText},
      {"FirstOfTwoConvertersHeldOpen",
       {{kConverter, held}, {kSecondConverter}},
       -1,
       kOpenText},
  };
}

class ReprogramBusTest : public ReprogramTest,
                         public ::testing::WithParamInterface<BusCase> {};

TEST_P(ReprogramBusTest, TouchesOnlyTheFirstDefaultConverter) {
  const BusCase& c = GetParam();
  std::vector<std::shared_ptr<EmulatedFtChip>> chips;
  for (const BusDevice& device : c.devices) chips.push_back(Plug(device.path));
  for (const BusDevice& device : c.devices) {
    if (device.set_up) device.set_up(bus_, device.path);
  }

  const Outcome run = RunReprogram();

  EXPECT_EQ(run.text, c.text);
  EXPECT_EQ(run.result, c.reprogrammed >= 0);
  std::vector<std::string> paths;
  for (const BusDevice& device : c.devices) paths.push_back(device.path);
  reprogram_run::ExpectOnlyReprogrammed(bus_, paths, chips, c.reprogrammed);
}

INSTANTIATE_TEST_SUITE_P(ReprogramLayouts, ReprogramBusTest,
                         ::testing::ValuesIn(BusCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// A run builds everything afresh: whatever the run before it met, the next
// one on the same converter writes the whole image again. The result buffer
// is the one the first run wrote into.

struct RepeatCase {
  std::string name;
  Fault first_run_fault;
  std::string first_text;
  // Undoes what stays wrong beyond the first run (a hold); chip faults
  // strike only once over the chip's life.
  std::function<void(VirtualBus&)> before_second_run;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class ReprogramRepeatTest : public ReprogramTest,
                            public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(ReprogramRepeatTest, SecondRunOnTheSameConverterSucceeds) {
  const RepeatCase& c = GetParam();
  const auto chip = Plug(kConverter);
  c.first_run_fault(bus_, *chip);
  char text[lumovar::kResultTextSize];
  std::memset(text, 'X', sizeof text - 1);
  text[sizeof text - 1] = '\0';

  const Outcome first = RunReprogram(text);
  ASSERT_EQ(first.text, c.first_text);
  const int opens_after_first = bus_.OpenCount(kConverter);
  if (c.before_second_run) c.before_second_run(bus_);
  chip->ClearRequests();
  chip->SetContents(FactoryWords());
  const Outcome second = RunReprogram(text);

  EXPECT_EQ(second.text, kReprogrammedText);
  EXPECT_TRUE(second.result);
  EXPECT_EQ(Recorded(*chip), SeenByChip(RunRequests()));
  EXPECT_EQ(chip->Contents(), ExpectedWords());
  EXPECT_EQ(chip->LatencyTimer(), 16);
  EXPECT_EQ(bus_.OpenCount(kConverter), opens_after_first + 1);
  ExpectReleased(kConverter);
}

INSTANTIATE_TEST_SUITE_P(
    ReprogramAgain, ReprogramRepeatTest,
    ::testing::Values(
        // The virtual bus keeps the path "_6001" after reprogramming, so the
        // converter is found again.
        RepeatCase{"Succeeded", NoFault(), kReprogrammedText, nullptr},
        RepeatCase{"EraseRejected", Reject(RequestKind::Erase, 1), kEraseText,
                   nullptr},
        RepeatCase{"WriteRejected", Reject(RequestKind::WriteWord, 10),
                   kWriteText, nullptr},
        RepeatCase{"ReadBackFailed", Reject(RequestKind::ReadWord, 64),
                   kWriteText, nullptr},
        RepeatCase{
            "HeldOpen",
            [](VirtualBus& bus, EmulatedFtChip&) { bus.HoldOpen(kConverter); },
            kOpenText,
            [](VirtualBus& bus) { bus.HoldOpen(kConverter, false); }}),
    [](const auto& info) { return info.param.name; });

// A real converter comes back under its new identity after reprogramming;
// the next run then finds nothing and leaves it alone.
TEST_F(ReprogramTest, ConverterBackUnderItsNewIdentityIsNotFoundAgain) {
  const auto chip = Plug(kConverter);
  ASSERT_EQ(RunReprogram().text, kReprogrammedText);
  bus_.Unplug(kConverter);
  const auto replugged = bus_.Plug(kAlreadyReprogrammed);
  replugged->SetContents(chip->Contents());

  const Outcome second = RunReprogram();

  EXPECT_EQ(second.text, kFindText);
  EXPECT_FALSE(second.result);
  EXPECT_EQ(Recorded(*replugged), std::vector<Request>());
  EXPECT_EQ(replugged->Contents(), ExpectedWords());
  EXPECT_EQ(bus_.OpenCount(kAlreadyReprogrammed), 0);
}

// A converter unplugged mid-run and plugged in again is reprogrammed whole
// by the next run.
TEST_F(ReprogramTest, ConverterPluggedInAgainAfterAnUnplugIsReprogrammed) {
  Plug(kConverter);
  bus_.UnplugAfter(kConverter, 30);
  ASSERT_EQ(RunReprogram().text, kWriteText);
  const auto replugged = Plug(kConverter);

  const Outcome second = RunReprogram();

  EXPECT_EQ(second.text, kReprogrammedText);
  EXPECT_TRUE(second.result);
  EXPECT_EQ(Recorded(*replugged), SeenByChip(RunRequests()));
  EXPECT_EQ(replugged->Contents(), ExpectedWords());
  ExpectReleased(kConverter);
}

}  // namespace

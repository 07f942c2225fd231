// SPDX-License-Identifier: MIT
// Which devices the companion's commands send requests to, named with
// --device: a write only to the identities it is for (program 0403:6001,
// restore that or 0403:EC70), another product of the chip vendor's only
// with --force, another vendor's never; a read any of the chip vendor's. A
// refusal is one line and exit status 2, and the device is not even opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "demo_converter.h"
#include "support/companion_in_process.h"
#include "support/eeprom_words.h"
#include "support/fake_host.h"
#include "support/reprogram_run.h"
#include "support/usb_device_path.h"
#include "support/whole_file.h"
#include "usb_host.h"
#include "virtual_bus.h"

namespace {

using companion::Ran;
using companion::RunInProcess;
using virtual_converter::EmulatedFtChip;
using virtual_converter::RequestKind;
using virtual_converter::VirtualBus;

// The second part of a path is the place on the bus. Places differ so that a named device and the
// default converter can be plugged in together; 1-9 is used again below for the device that
// replaces this one.
const std::string kDefault = ConverterPath("1-9");
const std::string kFt2232 = UsbDevicePath("vid_0403&pid_6010", "1-1");
const std::string kFt4232h = UsbDevicePath("vid_0403&pid_6011", "1-2");
const std::string kFt232h = UsbDevicePath("vid_0403&pid_6014", "1-3");
const std::string kLumovar = UsbDevicePath("vid_0403&pid_ec70", "1-4");
// The default product ID under another vendor's ID: a check that looked at the product alone would
// let it through.
const std::string kForeign6001 = UsbDevicePath("vid_1234&pid_6001", "1-5");

// The demo converter's factory image as a file, as a backup holds it.
std::string WriteFactoryImage(const std::string& folder) {
  // The same words the fixture puts into the chips, so restoring this file leaves a chip's
  // contents as they were.
  const Bytes bytes = BytesOfWords(virtual_converter::kDemoFactoryImage);
  const std::string path = folder + "/image.bin";
  // Built from a range, the string keeps the image's zero bytes; a C string would end at the first
  // one.
  WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

// Stands for the image file in a row's arguments.
constexpr char kFile[] = "FILE";

// What reached the named device.
enum class Reached { Nothing, ReadsOnly, Writes };

// One command against one named device. The identity is given twice, in the path and in ids, and a
// row must keep the two in step.
struct DeviceCase {
  const char* name;
  std::string device;
  usbhost::DeviceIds ids;  // its device descriptor's, as its path names them
  std::vector<std::string> arguments;  // --device and the path follow
  int status;
  std::string err;    // the whole of standard error
  // Compared with complete lines, so trailing spaces count, as in "LUMOVAR710 PID ".
  std::string shown;  // a line of standard output; empty: none at all
  Reached reached;
};

// Makes a failing row show up by name in GoogleTest's output.
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

// The path is quoted as it was given on the command line, and the line offers --force because the
// device is another product of the same vendor.
std::string ProgramRefused(const std::string& path) {
  return "lumovar710: program writes only a converter with the default "
         "identity (0403:6001), not '" +
         path + "'; nothing was sent to it (--force writes it anyway)\n";
}

// Names two identities where program's refusal names one: a converter already reprogrammed is just
// what restore is meant to take back.
std::string RestoreRefused(const std::string& path) {
  return "lumovar710: restore writes only a converter with the default "
         "identity (0403:6001) or the LUMOVAR710 identity (0403:EC70), not '" +
         path + "'; nothing was sent to it (--force writes it anyway)\n";
}

// Shared by program and restore, and without a word about --force, since forcing does not lift
// this refusal.
std::string NoChipVendors(const std::string& path) {
  return "lumovar710: '" + path +
         "' is no converter of the chip vendor (VID 0403); nothing was sent "
         "to it\n";
}

// The members are in the order they depend on each other: the bus must exist before it is
// installed as the host, and is destroyed after the host is taken out again.
class WrittenDeviceTest : public ::testing::TestWithParam<DeviceCase> {
 protected:
  std::shared_ptr<EmulatedFtChip> PlugFactory(const std::string& path,
                                              usbhost::DeviceIds ids) {
    auto chip = bus_.Plug(path);
    // Sets the identity the device itself reports, so that it agrees with the one in its path.
    chip->SetUsbIds(ids);
    // Known contents let the test tell afterwards that a device which should not be written was
    // left alone.
    chip->SetContents(virtual_converter::kDemoFactoryImage);
    return chip;
  }

  VirtualBus bus_;
  usbhost::ScopedHost installed_{bus_};
  companion::DataHome home_;
};

// The named device is present first on the bus and a converter of the
// default identity after it, which a named command must leave alone too.
TEST_P(WrittenDeviceTest, OnlyTheIdentitiesTheCommandIsForAreWritten) {
  const DeviceCase& c = GetParam();
  // Plugging order is bus order. With the default converter second, a command that ignored
  // --device and searched for the default identity would give itself away on it.
  const auto named = PlugFactory(c.device, c.ids);
  const auto other = PlugFactory(kDefault, {0x0403, 0x6001});
  const std::string image = WriteFactoryImage(home_.path());
  std::vector<std::string> arguments;
  for (const std::string& word : c.arguments) {
    // The rows are made before the home folder exists, so they carry the placeholder and the real
    // path is put in here. The comparison is of text, not of pointers.
    arguments.push_back(word == kFile ? image : word);
  }
  // Added last, so the device option follows the command, its flags and the image file in every
  // row.
  arguments.insert(arguments.end(), {"--device", c.device});

  const Ran ran = RunInProcess(arguments);
  EXPECT_EQ(ran.status, c.status) << ran.out << ran.err;
  EXPECT_EQ(ran.err, c.err);
  // A refused command must leave standard output empty; its single line belongs on standard error.
  if (c.shown.empty()) {
    EXPECT_EQ(ran.out, "");
  } else {
    const auto lines = ran.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.shown), lines.end())
        << ran.out;
  }
  const auto requests = named->Requests();
  // Anything but a read counts as a write, so an erase with no word written after it is caught
  // too.
  const bool writes = std::any_of(
      requests.begin(), requests.end(),
      [](const auto& r) { return r.kind != RequestKind::ReadWord; });
  switch (c.reached) {
    case Reached::Nothing:
      EXPECT_TRUE(requests.empty());
      // Stricter than the absence of requests: a refusal has to come before the open, which could
      // already disturb another program's device.
      EXPECT_EQ(bus_.OpenCount(c.device), 0);
      break;
    case Reached::ReadsOnly:
      EXPECT_FALSE(requests.empty());
      EXPECT_FALSE(writes);
      break;
    case Reached::Writes:
      // The requests have to prove the write: restore puts back the very image the chip already
      // holds, so its contents would look the same without one.
      EXPECT_TRUE(writes);
      break;
  }
  if (c.reached != Reached::Writes) {
    // Checked for reads and refusals alike, as the chip's own account of what happened to it.
    EXPECT_EQ(named->Contents(), virtual_converter::kDemoFactoryImage);
  }
  EXPECT_TRUE(other->Requests().empty());
  // Naming a device must keep the command from even opening the other one.
  EXPECT_EQ(bus_.OpenCount(kDefault), 0);
}

// Status 2 marks a refusal, with its line on standard error and nothing sent. The verify row ends
// in 1 instead: the device was read, and its factory image differs from the one the command
// compares with.
INSTANTIATE_TEST_SUITE_P(
    Named, WrittenDeviceTest,
    ::testing::Values(DeviceCase{"ProgramRefusesAnFt2232",
                                 kFt2232,
                                 {0x0403, 0x6010},
                                 {"program"},
                                 2,
                                 ProgramRefused(kFt2232),
                                 "",
                                 Reached::Nothing},
                      DeviceCase{"RestoreRefusesAnFt2232",
                                 kFt2232,
                                 {0x0403, 0x6010},
                                 {"restore", kFile},
                                 2,
                                 RestoreRefused(kFt2232),
                                 "",
                                 Reached::Nothing},
                      DeviceCase{"ProgramRefusesAnFt4232h",
                                 kFt4232h,
                                 {0x0403, 0x6011},
                                 {"program", "--no-backup"},
                                 2,
                                 ProgramRefused(kFt4232h),
                                 "",
                                 Reached::Nothing},
                      DeviceCase{"RestoreRefusesAnFt232h",
                                 kFt232h,
                                 {0x0403, 0x6014},
                                 {"restore", "--no-backup", kFile},
                                 2,
                                 RestoreRefused(kFt232h),
                                 "",
                                 Reached::Nothing},
                      DeviceCase{"ProgramRefusesALumovar",
                                 kLumovar,
                                 {0x0403, 0xEC70},
                                 {"program"},
                                 2,
                                 ProgramRefused(kLumovar),
                                 "",
                                 Reached::Nothing},
                      DeviceCase{"RestoreTakesALumovar",
                                 kLumovar,
                                 {0x0403, 0xEC70},
                                 {"restore", kFile},
                                 0,
                                 "",
                                 "DEVICE RESTORED",
                                 Reached::Writes},
                      DeviceCase{"ProgramRefusesAnotherVendorEvenForced",
                                 kForeign6001,
                                 {0x1234, 0x6001},
                                 {"program", "--force"},
                                 2,
                                 NoChipVendors(kForeign6001),
                                 "",
                                 Reached::Nothing},
                      DeviceCase{"RestoreRefusesAnotherVendorEvenForced",
                                 kForeign6001,
                                 {0x1234, 0x6001},
                                 {"restore", "--force", kFile},
                                 2,
                                 NoChipVendors(kForeign6001),
                                 "",
                                 Reached::Nothing},
                      DeviceCase{"ProgramWritesAnFt2232WhenForced",
                                 kFt2232,
                                 {0x0403, 0x6010},
                                 {"program", "--force"},
                                 0,
                                 "",
                                 "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ",
                                 Reached::Writes},
                      DeviceCase{"RestoreWritesAnFt232hWhenForced",
                                 kFt232h,
                                 {0x0403, 0x6014},
                                 {"restore", "--force", kFile},
                                 0,
                                 "",
                                 "DEVICE RESTORED",
                                 Reached::Writes},
                      DeviceCase{"ReadReadsAnFt2232AsNoFt232",
                                 kFt2232,
                                 {0x0403, 0x6010},
                                 {"read"},
                                 0,
                                 "",
                                 "Chip kind       not an FT232",
                                 Reached::ReadsOnly},
                      DeviceCase{"VerifyReadsAnFt4232h",
                                 kFt4232h,
                                 {0x0403, 0x6011},
                                 {"verify"},
                                 1,
                                 "",
                                 "DEVICE DIFFERS FROM THE IMAGE",
                                 Reached::ReadsOnly}),
    [](const auto& info) { return std::string(info.param.name); });

// Without --device a write takes no other family, wherever it sits on the
// bus, and with none of its identities present nothing is sent at all.
TEST(UnnamedWriteTest, TakesNoOtherFamily) {
  VirtualBus bus;
  const std::string paths[] = {kFt2232, kFt4232h, kFt232h};
  // Holding the chips lets their requests be looked at once both commands have run.
  std::vector<std::shared_ptr<EmulatedFtChip>> chips;
  for (const std::string& path : paths) chips.push_back(bus.Plug(path));
  usbhost::ScopedHost installed(bus);
  companion::DataHome home;
  const std::string image = WriteFactoryImage(home.path());
  // Both commands face the same bus, so the check after the loop covers them together.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"program"},
        std::vector<std::string>{"restore", image}}) {
    SCOPED_TRACE(command.front());
    const Ran ran = RunInProcess(command);
    // Finding no device is a failed run, status 1; status 2 is for a device that was named and
    // refused.
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.LastLine(), reprogram_run::kFindText);
  }
  for (const auto& chip : chips) EXPECT_TRUE(chip->Requests().empty());
}

// The device re-enumerates between the choice and the open, at the same
// place with another family's identity: the open is of the path that was
// judged, which no present device has now, so nothing reaches the device
// that took its place.
TEST(ChangingIdentityTest, TheOpenIsOfThePathThatWasJudged) {
  VirtualBus bus;
  FakeHost host;
  // The fake host stands in front of the bus: the devices are the bus's, while the fake records
  // the opened paths and offers a hook just before an open.
  host.behind = &bus;
  usbhost::ScopedHost installed(host);
  companion::DataHome home;
  const std::string image = WriteFactoryImage(home.path());
  // The place of kDefault, 1-9, with another product ID; that makes it a different path, although
  // it is the same place on the bus.
  const std::string same_place = UsbDevicePath("vid_0403&pid_6010", "1-9");
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"program", "--device", kDefault},
        std::vector<std::string>{"restore", image, "--device", kDefault}}) {
    SCOPED_TRACE(command.front());
    // Plugged in anew for each command, because the hook takes it off the bus during the run.
    const auto judged = bus.Plug(kDefault);
    std::shared_ptr<EmulatedFtChip> replaced;
    host.opened.clear();
    // Set again in every round, since it refers to that round's own replaced variable. It runs
    // after the command has accepted the identity, which is the moment under test.
    host.before_open = [&](const std::string&) {
      // The swap happens once; a second open would otherwise try to unplug a device that is
      // already gone.
      if (replaced) return;
      bus.Unplug(kDefault);
      replaced = bus.Plug(same_place);
      replaced->SetUsbIds({0x0403, 0x6010});
    };
    const Ran ran = RunInProcess(command);
    // Not the 2 of a refusal: the identity was accepted and the open failed afterwards.
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out,
              "lumovar710: the converter went away before it could be "
              "opened\n" +
                  reprogram_run::kOpenText + "\n");
    // One open and no other: neither a second try nor a move to the path now at that place.
    EXPECT_EQ(host.opened, std::vector<std::string>{kDefault});
    // Shows that the hook really ran, and keeps the next line from following a null pointer.
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(replaced->Requests().empty());
    // The unplugged chip can still be asked, because judged shares its ownership.
    EXPECT_TRUE(judged->Requests().empty());
    // Clears the place for the next command's round.
    bus.Unplug(same_place);
  }
}

}  // namespace

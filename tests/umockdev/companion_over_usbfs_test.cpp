// SPDX-License-Identifier: MIT
// The command-line companion as a user runs it, on the emulated bus: a
// process of its own that inherits the preload library and the test bed's
// location, and whose usbfs ioctls this process's node handlers answer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "real_usb_path_fixture.h"
#include "support/eeprom_words.h"
#include "support/process_run.h"
#include "support/temp_directory.h"
#include "support/usb_device_path.h"
#include "support/whole_file.h"

namespace {

using emulated_usb::Converter;
using emulated_usb::UsbDevice;

// Backups go to a folder of the test's own, never the user's.
const TempDirectory& DataHome() {
  static const TempDirectory home;
  return home;
}

ProcessRun RunCompanion(const std::string& arguments) {
  return RunCommand("XDG_DATA_HOME='" + DataHome().Path() + "' " +
                    LUMOVAR710_BINARY + " " + arguments);
}

bool MentionsPermission(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("permission") != std::string::npos;
  });
}

const UsbDevice kConverter = Converter(1, {2}, 5);

class CompanionOverUsbfsTest : public RealUsbPathTest {
 protected:
  void SetUp() override {
    Plug(
        {emulated_usb::RootHub(1), emulated_usb::Mouse(1, {1}, 2), kConverter});
  }
};

TEST_F(CompanionOverUsbfsTest, ProgramReprogramsTheConverter) {
  const ProcessRun run = RunCompanion("program --no-backup");

  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines.back(), reprogram_run::kReprogrammedText);
  EXPECT_EQ(reprogram_run::Recorded(Chip(kConverter)),
            reprogram_run::SeenByChip(reprogram_run::RunRequests()));
  EXPECT_EQ(Chip(kConverter).Contents(), reprogram_run::ExpectedWords());
}

// With its backup: the old words read twice and saved before the erase,
// the file holding exactly what the chip held.
TEST_F(CompanionOverUsbfsTest, ProgramKeepsTheOldImageFirst) {
  const ProcessRun run = RunCompanion("program");

  ASSERT_GE(run.lines.size(), 3u) << run.out;
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines.back(), reprogram_run::kReprogrammedText);
  const std::string lead = "lumovar710: backup of the old image: ";
  ASSERT_EQ(run.lines[0].rfind(lead, 0), 0u) << run.out;
  const std::string backup = ReadWholeFile(run.lines[0].substr(lead.size()));
  EXPECT_EQ(Bytes(backup.begin(), backup.end()),
            BytesOfWords(reprogram_run::FactoryWords()));
  // The old image read twice: a backup is kept only when the reads agree.
  std::vector<reprogram_run::Request> expected;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::uint16_t i = 0; i < 64; ++i) {
      expected.push_back({virtual_converter::RequestKind::ReadWord, i, 0});
    }
  }
  const auto run_requests =
      reprogram_run::SeenByChip(reprogram_run::RunRequests());
  expected.insert(expected.end(), run_requests.begin(), run_requests.end());
  EXPECT_EQ(reprogram_run::Recorded(Chip(kConverter)), expected);
  EXPECT_EQ(Chip(kConverter).Contents(), reprogram_run::ExpectedWords());
}

// Held is not denied: the companion gives no permission hint.
TEST_F(CompanionOverUsbfsTest, ProgramWhileAnotherHoldsTheConverterFails) {
  const int fd =
      open(emulated_usb::NodePath(kConverter).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);

  const ProcessRun run = RunCompanion("program");
  close(fd);

  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.lines.back(), reprogram_run::kOpenText);
  EXPECT_FALSE(MentionsPermission(run.lines));
  EXPECT_TRUE(Chip(kConverter).Requests().empty());
  EXPECT_EQ(Chip(kConverter).Contents(), reprogram_run::FactoryWords());
}

// Each converter with the chip kind its device descriptor's release names.
TEST_F(CompanionOverUsbfsTest, ListMarksTheConverterARunWouldPick) {
  Plug({emulated_usb::RootHub(2), Converter(2, {1}, 3, 0x0403, 0x6001, 0x0200),
        Converter(2, {2}, 4, 0x0403, 0xec70, 0x0900)});

  const ProcessRun run = RunCompanion("list");

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines,
            (std::vector<std::string>{
                "  " + UsbDevicePath("vid_1d6b&pid_0002", "1-0"),
                "  " + UsbDevicePath("vid_046d&pid_c52b", "1-1"),
                "> " + UsbDevicePath("vid_0403&pid_6001", "1-2") + "  FT232BM",
                "  " + UsbDevicePath("vid_1d6b&pid_0002", "2-0"),
                "* " + UsbDevicePath("vid_0403&pid_6001", "2-1") + "  FT232AM",
                "  " + UsbDevicePath("vid_0403&pid_ec70", "2-2") + "  unknown",
            }));
  EXPECT_TRUE(Chip(kConverter).Requests().empty());
}

// Devices of other vendors whose descriptors hold 0x0403 and 0x6001 (so
// that their paths hold the texts "_0403" and "_6001") are no converters:
// not marked, and named with --device they get nothing (exit status 2).
TEST_F(CompanionOverUsbfsTest, ForeignIdsAreNoConverterAndGetNoRequest) {
  const UsbDevice swapped = Converter(2, {1}, 3, 0x6001, 0x0403);
  const UsbDevice foreign = Converter(2, {2}, 4, 0x1234, 0x0403);
  Plug({emulated_usb::RootHub(2), swapped, foreign});
  const std::string swapped_path = UsbDevicePath("vid_6001&pid_0403", "2-1");
  const std::string foreign_path = UsbDevicePath("vid_1234&pid_0403", "2-2");

  const ProcessRun list = RunCompanion("list");
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.lines.back(), "  " + foreign_path);
  EXPECT_EQ(list.lines[list.lines.size() - 2], "  " + swapped_path);

  for (const std::string& path : {swapped_path, foreign_path}) {
    SCOPED_TRACE(path);
    const ProcessRun run =
        RunCompanion("program --no-backup --device '" + path + "'");
    EXPECT_EQ(run.status, 2) << run.out;
  }
  for (const UsbDevice& device : {swapped, foreign, kConverter}) {
    EXPECT_TRUE(Chip(device).Requests().empty()) << SysfsName(device);
  }
}

// A device of another of the chip vendor's families (an FT2232's 0403:6010:
// JTAG adapters and debug probes sit on the same bench) gets no FT232 chip
// kind, and named for a write, no request at all: one line, status 2.
TEST_F(CompanionOverUsbfsTest, AnotherFamilyNamedForAWriteGetsNoRequest) {
  const UsbDevice ft2232 = Converter(2, {1}, 3, 0x0403, 0x6010, 0x0500);
  Plug({emulated_usb::RootHub(2), ft2232});
  const std::string path = UsbDevicePath("vid_0403&pid_6010", "2-1");
  // An image that restore takes: the LUMOVAR710 one.
  const std::string image = DataHome().Path() + "/lumovar.bin";
  const Bytes lumovar = BytesOfWords(reprogram_run::ExpectedWords());
  WriteWholeFile(image, std::string(lumovar.begin(), lumovar.end()));

  const ProcessRun list = RunCompanion("list");
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.LastLine(), "  " + path + "  not an FT232");

  const std::string refused =
      "; nothing was sent to it (--force writes it anyway)";
  for (const std::string& command :
       {"program --device '" + path + "'",
        "restore '" + image + "' --device '" + path + "'"}) {
    SCOPED_TRACE(command);
    const ProcessRun run = RunCompanion(command);
    EXPECT_EQ(run.status, 2) << run.out;
    ASSERT_EQ(run.lines.size(), 1u) << run.out;
    EXPECT_NE(run.lines[0].find("not '" + path + "'" + refused),
              std::string::npos)
        << run.out;
  }
  for (const UsbDevice& device : {ft2232, kConverter}) {
    EXPECT_TRUE(Chip(device).Requests().empty()) << SysfsName(device);
    EXPECT_EQ(Chip(device).Contents(), reprogram_run::FactoryWords());
  }
}

}  // namespace

// SPDX-License-Identifier: MIT
// The production line, `lumovar710 watch`, as a user runs it on the emulated
// bus: a process of its own left running while converters are plugged in
// and out, woken by the kernel's add and remove events through libusb's
// hot-plug callbacks, and ended by Ctrl-C's signal, or killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "demo_converter.h"
#include "emulated_converters.h"
#include "support/background_process.h"
#include "support/eeprom_words.h"
#include "support/line_output.h"
#include "support/lumovar_expected_image.h"
#include "support/reprogram_run.h"
#include "support/temp_directory.h"

namespace {

using emulated_usb::Converter;
using emulated_usb::UsbDevice;
using emulated_usb::UsbfsDevice;
using line_output::ConverterLines;
using line_output::kFactorySerial;
using line_output::kOldImageReads;
using line_output::kTimeWidth;
using line_output::LastLine;
using line_output::Lines;
using line_output::OldImageReads;
using line_output::OneLineRun;
using line_output::Programmed;
using line_output::Summary;
using line_output::WordsWithSerial;
using reprogram_run::Recorded;
using reprogram_run::Request;
using virtual_converter::ChipProfile;
using virtual_converter::Eeprom;
using virtual_converter::EmulatedFtChip;
using virtual_converter::RequestKind;

// A line's word on a converter that the other line holds open.
std::string HeldByTheOtherLine(const std::string& place) {
  return "  " + place + "  FT232BM  - -> -  " + reprogram_run::kOpenText +
         ": another program holds the converter open; close it and try again";
}

// A line's word on a converter that the other line programmed already.
std::string LeftAlone(const std::string& place, const std::string& serial) {
  return "  " + place + "  FT232BM  " + serial + " -> -  ALREADY PROGRAMMED";
}

// What the checks take from a converter line: its place and its new serial
// number ("-" for none).
struct LineFields {
  std::string place;
  std::string new_serial;
};

LineFields FieldsOf(const std::string& line) {
  LineFields fields;
  std::string chip_kind, old_serial, arrow;
  std::istringstream(line) >> fields.place >> chip_kind >> old_serial >>
      arrow >> fields.new_serial;
  return fields;
}

// The serial number string that the image in `words` points to (offset and
// length at byte 0x12), read as a host reads the descriptor.
std::string SerialStringIn(const Eeprom& words) {
  const Bytes bytes = BytesOfWords(words);
  const std::size_t at = bytes[0x12] & 0x7F;
  const std::size_t end = std::min<std::size_t>(at + bytes[0x13], bytes.size());
  std::string serial;
  for (std::size_t i = at + 2; i + 1 < end; i += 2) {
    serial.push_back(static_cast<char>(bytes[i]));
  }
  return serial;
}

// Each test runs the line on its own bus with its own data folder.
class WatchOverUsbfsTest : public ::testing::Test,
                           protected EmulatedConverters {
 protected:
  void SetUp() override { Plug({emulated_usb::RootHub(1)}); }

  std::unique_ptr<BackgroundProcess> StartWatch(
      const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {LUMOVAR710_BINARY, "watch"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    auto watch = std::make_unique<BackgroundProcess>(
        arguments, data_ / ("watch" + std::to_string(++started_) + ".out"),
        std::vector<std::string>{"XDG_DATA_HOME=" + data_.Path()});
    EXPECT_TRUE(watch->Started());
    return watch;
  }

  // As a line gets a converter, fresh from its factory: the default
  // identity and a serial number of its own.
  void PlugFromFactory(const UsbDevice& converter,
                       ChipProfile profile = ChipProfile::FT232BM,
                       const std::function<void(UsbfsDevice&)>& node = {}) {
    PlugFromFactory(std::vector<UsbDevice>{converter}, profile, node);
  }

  // Several at once, as a handful plugged into a hub.
  void PlugFromFactory(const std::vector<UsbDevice>& converters,
                       ChipProfile profile = ChipProfile::FT232BM,
                       const std::function<void(UsbfsDevice&)>& node = {}) {
    Plug(converters, profile, [&](EmulatedFtChip& chip, UsbfsDevice& usbfs) {
      chip.SetContents(virtual_converter::kDemoFactoryImage);
      if (node) node(usbfs);
    });
  }

  // Plugs a converter fresh from its factory and waits for the line's word
  // on it; every converter line so far (no new one if the line ended or hung
  // first).
  std::vector<std::string> PlugAndAwaitItsLine(
      BackgroundProcess& watch, const UsbDevice& converter,
      ChipProfile profile = ChipProfile::FT232BM) {
    const std::size_t count = ConverterLines(watch.Output()).size() + 1;
    PlugFromFactory(converter, profile);
    watch.WaitFor([count](const std::string& output) {
      return ConverterLines(output).size() >= count;
    });
    return ConverterLines(watch.Output());
  }

  // Gone as from a real bus: whatever waits on it fails, then the kernel
  // tells.
  void Unplug(const UsbDevice& converter) {
    Node(converter).Unplug();
    bed_.Unplug(converter);
  }

  std::string CounterFile() const {
    return data_ / "lumovar710/serials/QV.next";
  }

  TempDirectory data_;  // the line's XDG_DATA_HOME
  int started_ = 0;
};

// The first converter stays plugged while the others come: it is never
// looked at again.
TEST_F(WatchOverUsbfsTest, ConvertersPluggedOneAfterAnotherGetTheNextNumbers) {
  const std::string log = data_ / "line.csv";
  auto watch = StartWatch({"--serials", "QV000001", "--log", log});
  const std::vector<UsbDevice> converters = {
      Converter(1, {2}, 5), Converter(1, {3}, 6), Converter(1, {4}, 7)};
  const std::vector<std::string> serials = {"QV000001", "QV000002", "QV000003"};
  for (std::size_t i = 0; i < converters.size(); ++i) {
    SCOPED_TRACE(serials[i]);
    const std::vector<std::string> lines =
        PlugAndAwaitItsLine(*watch, converters[i]);
    ASSERT_EQ(lines.size(), i + 1) << watch->Output();
    EXPECT_EQ(lines[i],
              Programmed(emulated_usb::SysfsName(converters[i]), serials[i]));
  }
  const int status = watch->Stop(SIGINT);

  ASSERT_TRUE(WIFEXITED(status)) << watch->Output();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(LastLine(watch->Output()), Summary(3, 0));
  for (std::size_t i = 0; i < converters.size(); ++i) {
    SCOPED_TRACE(serials[i]);
    EXPECT_EQ(Chip(converters[i]).Contents(), WordsWithSerial(serials[i]));
    EXPECT_EQ(Recorded(Chip(converters[i])), OneLineRun(serials[i]));
  }
  EXPECT_EQ(ReadWholeFile(CounterFile()), "QV000004\n");
  const std::vector<std::string> rows = Lines(ReadWholeFile(log));
  ASSERT_EQ(rows.size(), 4u) << ReadWholeFile(log);
  EXPECT_EQ(rows[0],
            "time,place,chip kind,chip ID,old serial,new serial,outcome,"
            "cause\r");
  for (std::size_t i = 0; i < converters.size(); ++i) {
    EXPECT_EQ(rows[i + 1].substr(kTimeWidth),
              "," + emulated_usb::SysfsName(converters[i]) + ",FT232BM,," +
                  kFactorySerial + "," + serials[i] + "," +
                  reprogram_run::kReprogrammedText + ",\r");
  }
}

// Killed once the counter holds the next number but before the erase (which
// never completes): the number is spent, never handed out again, and the
// converter is as it was.
TEST_F(WatchOverUsbfsTest, ALineKilledMidRunNeverHandsOutANumberTwice) {
  const UsbDevice killed_on = Converter(1, {2}, 5);
  {
    auto watch = StartWatch({"--serials", "QV000001"});
    // Its erase never completes: the run is still under way when killed.
    PlugFromFactory(killed_on, ChipProfile::FT232BM, [](UsbfsDevice& node) {
      node.HoldTransfer(kOldImageReads + 1);
    });
    ASSERT_TRUE(watch->WaitFor([this](const std::string&) {
      return ReadWholeFile(CounterFile()) == "QV000002\n";
    })) << watch->Output();
    const int status = watch->Stop(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status)) << watch->Output();
    EXPECT_TRUE(ConverterLines(watch->Output()).empty()) << watch->Output();
  }
  EXPECT_EQ(Recorded(Chip(killed_on)), OldImageReads());
  EXPECT_EQ(Chip(killed_on).Contents(), virtual_converter::kDemoFactoryImage);
  Unplug(killed_on);

  auto watch = StartWatch({"--serials", "QV000001"});
  const UsbDevice next = Converter(1, {3}, 6);
  const std::vector<std::string> lines = PlugAndAwaitItsLine(*watch, next);
  const int status = watch->Stop(SIGINT);

  ASSERT_EQ(lines.size(), 1u) << watch->Output();
  EXPECT_EQ(lines[0], Programmed("1-3", "QV000002"));
  EXPECT_EQ(Chip(next).Contents(), WordsWithSerial("QV000002"));
  ASSERT_TRUE(WIFEXITED(status)) << watch->Output();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadWholeFile(CounterFile()), "QV000003\n");
}

// One plugged where another was, once the line has seen that one gone, is
// a new converter; a failed one is left alone while it stays plugged.
TEST_F(WatchOverUsbfsTest, AReplugIsANewConverterAndAFailedOneIsNotRetried) {
  auto watch = StartWatch({"--serials", "QV000001"});
  const UsbDevice first = Converter(1, {2}, 5);
  ASSERT_EQ(PlugAndAwaitItsLine(*watch, first).size(), 1u) << watch->Output();
  Unplug(first);
  // Heard of after the unplug, so the pass that takes it finds 1-2 empty.
  const UsbDevice failing = Converter(1, {3}, 6);
  ASSERT_EQ(
      PlugAndAwaitItsLine(*watch, failing, ChipProfile::CloneStoresNothing)
          .size(),
      2u)
      << watch->Output();
  const std::size_t failing_requests = Chip(failing).Requests().size();
  // A device plugged in again gets a new device number from the kernel.
  const UsbDevice replugged = Converter(1, {2}, 7);
  const std::vector<std::string> lines = PlugAndAwaitItsLine(*watch, replugged);
  const int status = watch->Stop(SIGINT);

  ASSERT_EQ(lines.size(), 3u) << watch->Output();
  EXPECT_EQ(lines[0], Programmed("1-2", "QV000001"));
  EXPECT_EQ(
      lines[1].rfind("  1-3  FT232R/FT245R  " + std::string(kFactorySerial) +
                         " -> QV000002  FAILED TO WRITE DEVICE: the "
                         "writes did not take",
                     0),
      0u)
      << lines[1];
  EXPECT_EQ(lines[2], Programmed("1-2", "QV000003"));
  EXPECT_EQ(Chip(replugged).Contents(), WordsWithSerial("QV000003"));
  EXPECT_EQ(Chip(failing).Requests().size(), failing_requests);
  ASSERT_TRUE(WIFEXITED(status)) << watch->Output();
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(LastLine(watch->Output()), Summary(2, 1));
}

// Two lines on one machine share the counter, as two benches on one data
// folder do. Four converters are on the bus when both start, so both go
// for them at once, each taking those it can open. Whichever line programs
// a converter, no number is handed out twice and each ends on the converter
// it was given.
TEST_F(WatchOverUsbfsTest, TwoLinesOnOneCounterNeverHandOutANumberTwice) {
  const std::vector<UsbDevice> converters = {
      Converter(1, {2}, 5), Converter(1, {3}, 6), Converter(1, {4}, 7),
      Converter(1, {5}, 8)};
  PlugFromFactory(converters);
  std::vector<std::unique_ptr<BackgroundProcess>> lines;
  lines.push_back(StartWatch({"--serials", "QV000001"}));
  lines.push_back(StartWatch({"--serials", "QV000001"}));
  // Each line has its word on every converter once, whoever programmed it.
  for (const auto& line : lines) {
    ASSERT_TRUE(line->WaitFor([&](const std::string& output) {
      return ConverterLines(output).size() >= converters.size();
    })) << line->Output();
  }

  std::map<std::string, std::vector<std::string>> given_at;  // by place
  std::vector<std::string> handed_out;
  std::vector<std::pair<std::string, std::string>> left_alone;
  for (const auto& line : lines) {
    const int status = line->Stop(SIGINT);
    const std::string output = line->Output();
    int programmed = 0, failed = 0, already = 0;
    for (const std::string& text : ConverterLines(output)) {
      const LineFields fields = FieldsOf(text);
      if (fields.new_serial != "-") handed_out.push_back(fields.new_serial);
      if (text == Programmed(fields.place, fields.new_serial)) {
        given_at[fields.place].push_back(fields.new_serial);
        ++programmed;
      } else if (text == HeldByTheOtherLine(fields.place)) {
        ++failed;
      } else if (text.find("ALREADY PROGRAMMED") != std::string::npos) {
        left_alone.emplace_back(fields.place, text);
        ++already;
      } else {
        ADD_FAILURE() << "unexpected: " << text;
      }
    }
    std::string summary = Summary(programmed, failed);
    if (already > 0) {
      summary += ", " + std::to_string(already) + " already programmed";
    }
    EXPECT_EQ(LastLine(output), summary);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), failed > 0 ? 1 : 0) << output;
  }

  // A converter the other line holds is never read, so no number is spent
  // on it: the numbers given are the first four, and the counter is one
  // past the last.
  std::sort(handed_out.begin(), handed_out.end());
  EXPECT_EQ(handed_out, (std::vector<std::string>{"QV000001", "QV000002",
                                                  "QV000003", "QV000004"}));
  EXPECT_EQ(ReadWholeFile(CounterFile()), "QV000005\n");
  for (const UsbDevice& converter : converters) {
    const std::string place = emulated_usb::SysfsName(converter);
    SCOPED_TRACE(place);
    ASSERT_EQ(given_at[place].size(), 1u);
    const std::string serial = SerialStringIn(Chip(converter).Contents());
    EXPECT_EQ(serial, given_at[place][0]);
    EXPECT_EQ(Chip(converter).Contents(), WordsWithSerial(serial));
  }
  for (const auto& [place, text] : left_alone) {
    EXPECT_EQ(text, LeftAlone(place, given_at[place].at(0)));
  }
}

// Another program holds the counter's lock (a second line stuck, a backup
// tool, a person) when a converter comes: the line tells that it waits,
// without the converter open, and the wait ends on Ctrl-C or SIGTERM, or
// after its stated time, with nothing sent to the converter.
struct LockWaitCase {
  const char* name;
  int signal;  // sent once the line tells it waits; 0: none, it times out
  int exit_status;
  std::string cause;  // "{file}" and "{lock}" stand for the counter's files
  int failed;
};

void PrintTo(const LockWaitCase& c, std::ostream* os) { *os << c.name; }

class WatchLockWaitTest : public WatchOverUsbfsTest,
                          public ::testing::WithParamInterface<LockWaitCase> {
 protected:
  ~WatchLockWaitTest() override {
    if (holder_ >= 0) close(holder_);
  }

  int holder_ = -1;  // the other program's hold on the lock
};

TEST_P(WatchLockWaitTest, EndsWithNothingErased) {
  const LockWaitCase& c = GetParam();
  auto watch = StartWatch({"--serials", "QV000001"});
  ASSERT_TRUE(watch->WaitFor([](const std::string& output) {
    return output.find("serial numbers from") != std::string::npos;
  })) << watch->Output();
  const std::string lock = data_ / "lumovar710/serials/QV.lock";
  holder_ = open(lock.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder_, 0);
  ASSERT_EQ(flock(holder_, LOCK_EX), 0);
  const UsbDevice converter = Converter(1, {2}, 5);
  PlugFromFactory(converter);
  ASSERT_TRUE(watch->WaitFor([](const std::string& output) {
    return output.find(
               "lumovar710: waiting up to 10 seconds for the serial "
               "counter") != std::string::npos;
  })) << watch->Output();
  EXPECT_TRUE(Recorded(Chip(converter)).empty());

  if (c.signal != 0) watch->Send(c.signal);
  const int status = watch->Wait();

  std::string cause = c.cause;
  cause.replace(cause.find("{file}"), 6, CounterFile());
  cause.replace(cause.find("{lock}"), 6, lock);
  ASSERT_TRUE(WIFEXITED(status)) << watch->Output();
  EXPECT_EQ(WEXITSTATUS(status), c.exit_status);
  EXPECT_EQ(ConverterLines(watch->Output()),
            std::vector<std::string>{"  1-2  FT232BM  - -> -  NOTHING "
                                     "ERASED: " +
                                     cause});
  EXPECT_NE(watch->Output().find(Summary(0, c.failed) + "\n"),
            std::string::npos)
      << watch->Output();
  EXPECT_TRUE(Recorded(Chip(converter)).empty());
  EXPECT_EQ(Chip(converter).Contents(), virtual_converter::kDemoFactoryImage);
  EXPECT_EQ(ReadWholeFile(CounterFile()), "QV000001\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WatchLockWaitTest,
    ::testing::Values(
        LockWaitCase{"CtrlC", SIGINT, 0,
                     "stopped while waiting for the serial counter '{file}' "
                     "(its lock '{lock}' is held by another program)",
                     0},
        LockWaitCase{"Sigterm", SIGTERM, 0,
                     "stopped while waiting for the serial counter '{file}' "
                     "(its lock '{lock}' is held by another program)",
                     0},
        // Nothing was sent to any converter: the status of bad input.
        LockWaitCase{"TimeUp", 0, 2,
                     "the serial counter '{file}' is in use: its lock "
                     "'{lock}' was held by another program for 10 seconds",
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// SPDX-License-Identifier: MIT
// The production line on a real kernel: `lumovar710 watch` woken by the
// kernel's hot-plug events (through udev and libusb) as converters are
// plugged in one after another, one of them pulled out mid-run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "demo_converter.h"
#include "kernel_bed.h"
#include "kernel_test.h"
#include "support/background_process.h"
#include "support/line_output.h"
#include "support/reprogram_run.h"
#include "support/temp_directory.h"

namespace kernel_bed {
namespace {

using line_output::ConverterLines;
using line_output::Programmed;
using line_output::WordsWithSerial;
using virtual_converter::ChipProfile;
using virtual_converter::RequestKind;

// Plugs the converter in (`plug` does, however it waits) and waits for the
// line's word on it; every converter line so far.
template <typename Plug>
std::vector<std::string> PlugAndAwaitItsLine(BackgroundProcess& watch,
                                             const Plug& plug) {
  const std::size_t count = ConverterLines(watch.Output()).size() + 1;
  plug();
  watch.WaitFor([count](const std::string& output) {
    return ConverterLines(output).size() >= count;
  });
  return ConverterLines(watch.Output());
}

// The requests on the EEPROM alone, in order: ftdi_sio's probe reads and
// sets the latency timer while the line may already be reading, so the
// driver's requests and the line's interleave as they happen to.
std::vector<reprogram_run::Request> EepromRequests(
    const std::vector<reprogram_run::Request>& requests) {
  std::vector<reprogram_run::Request> eeprom;
  for (const reprogram_run::Request& request : requests) {
    if (request.kind == RequestKind::ReadWord ||
        request.kind == RequestKind::WriteWord ||
        request.kind == RequestKind::Erase) {
      eeprom.push_back(request);
    }
  }
  return eeprom;
}

// The place a converter line names (its first field).
std::string PlaceIn(const std::string& line) {
  std::istringstream fields(line);
  std::string place;
  fields >> place;
  return place;
}

std::size_t FilesIn(const std::string& folder) {
  std::error_code missing;
  std::size_t count = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(folder, missing)) {
    count += entry.is_regular_file() ? 1 : 0;
  }
  return count;
}

class ProductionLineOnKernelTest : public KernelTest {};

TEST_F(ProductionLineOnKernelTest,
       NumbersEachConverterOnceAndSpendsAPulledOnes) {
  TempDirectory data;
  const std::string log = data / "line.csv";
  BackgroundProcess watch(
      {"/usr/bin/lumovar710", "watch", "--serials", "QV000001", "--log", log},
      data / "watch.out", {"XDG_DATA_HOME=" + data.Path()});
  ASSERT_TRUE(watch.Started());
  std::vector<Exported> converters;
  for (int i = 0; i < 3; ++i) {
    converters.push_back(TheBed().AddChip(
        ChipProfile::FT232BM, virtual_converter::kDemoFactoryImage));
  }
  // The second is pulled out at its twentieth write.
  TheBed().Server().UnplugAt(converters[1].busid, RequestKind::WriteWord, 20);

  // The pulled one may be gone before the bed could see it enumerated, so
  // only the line's word on it is waited for.
  std::vector<std::string> lines;
  Plugged first, third;
  lines = PlugAndAwaitItsLine(
      watch, [&] { first = TheBed().Plug(converters[0].busid); });
  ASSERT_EQ(lines.size(), 1u) << watch.Output() << KernelLog();
  lines =
      PlugAndAwaitItsLine(watch, [&] { TheBed().Attach(converters[1].busid); });
  ASSERT_EQ(lines.size(), 2u) << watch.Output() << KernelLog();
  lines = PlugAndAwaitItsLine(
      watch, [&] { third = TheBed().Plug(converters[2].busid); });
  ASSERT_EQ(lines.size(), 3u) << watch.Output() << KernelLog();
  const int status = watch.Stop(SIGINT);

  EXPECT_EQ(lines[0], Programmed(first.name, "QV000001"));
  const std::string pulled_place = PlaceIn(lines[1]);
  EXPECT_NE(pulled_place, first.name);
  EXPECT_EQ(lines[1],
            "  " + pulled_place + "  FT232BM  " + line_output::kFactorySerial +
                " -> QV000002  FAILED TO WRITE DEVICE: the converter was "
                "unplugged during the run, at the write of word 19");
  EXPECT_EQ(lines[2], Programmed(third.name, "QV000003"));
  ASSERT_TRUE(WIFEXITED(status)) << watch.Output();
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(line_output::LastLine(watch.Output()), line_output::Summary(2, 1));
  for (int i : {0, 2}) {
    const std::string serial = i == 0 ? "QV000001" : "QV000003";
    EXPECT_EQ(converters[i].chip->Contents(), WordsWithSerial(serial));
    EXPECT_EQ(EepromRequests(reprogram_run::Recorded(*converters[i].chip)),
              EepromRequests(line_output::OneLineRun(serial)));
    EXPECT_EQ(converters[i].chip->LatencyTimer(), 16);
  }
  // The pulled converter's number is spent, never handed out again.
  EXPECT_EQ(ReadWholeFile(data / "lumovar710/serials/QV.next"), "QV000004\n");
  const std::vector<std::string> rows = line_output::Lines(ReadWholeFile(log));
  ASSERT_EQ(rows.size(), 4u) << ReadWholeFile(log);
  EXPECT_EQ(rows[0],
            "time,place,chip kind,chip ID,old serial,new serial,outcome,"
            "cause\r");
  EXPECT_NE(rows[2].find(",QV000002,FAILED TO WRITE DEVICE,"),
            std::string::npos)
      << rows[2];
  // Each converter's old image was kept before its erase.
  EXPECT_EQ(FilesIn(data / "lumovar710/backups"), 3u);
}

}  // namespace
}  // namespace kernel_bed

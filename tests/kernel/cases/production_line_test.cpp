// SPDX-License-Identifier: MIT
// The production line on a real kernel: `lumovar710 watch` woken by the
// kernel's hot-plug events (through udev and libusb) as converters are
// plugged in one after another, one of them pulled out mid-run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo_converter.h"
#include "kernel_bed.h"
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

// Plugs the converter in and waits for the line's word on it; every
// converter line so far.
std::vector<std::string> PlugAndAwaitItsLine(BackgroundProcess& watch,
                                             const Exported& exported,
                                             Plugged& plugged) {
  const std::size_t count = ConverterLines(watch.Output()).size() + 1;
  plugged = TheBed().Plug(exported.busid);
  watch.WaitFor([count](const std::string& output) {
    return ConverterLines(output).size() >= count;
  });
  return ConverterLines(watch.Output());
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

TEST(ProductionLineOnKernelTest, NumbersEachConverterOnceAndSpendsAPulledOnes) {
  TempDirectory data;
  const std::string log = data / "line.csv";
  BackgroundProcess watch({"/usr/bin/lumovar710", "watch", "--serials",
                           "QV000001", "--log", log},
                          data / "watch.out", {"XDG_DATA_HOME=" + data.Path()});
  ASSERT_TRUE(watch.Started());
  std::vector<Exported> converters;
  for (int i = 0; i < 3; ++i) {
    converters.push_back(TheBed().AddChip(ChipProfile::FT232BM,
                                          virtual_converter::kDemoFactoryImage));
  }
  // The second is pulled out at its twentieth write.
  TheBed().Server().UnplugAt(converters[1].busid, RequestKind::WriteWord, 20);

  std::vector<Plugged> plugged(3);
  std::vector<std::string> lines;
  for (int i = 0; i < 3; ++i) {
    lines = PlugAndAwaitItsLine(watch, converters[i], plugged[i]);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(i + 1))
        << watch.Output() << KernelLog();
  }
  const int status = watch.Stop(SIGINT);

  EXPECT_EQ(lines[0], Programmed(plugged[0].name, "QV000001"));
  EXPECT_EQ(lines[1],
            "  " + plugged[1].name + "  FT232BM  " +
                line_output::kFactorySerial +
                " -> QV000002  FAILED TO WRITE DEVICE: the converter was "
                "unplugged during the run, at the write of word 19");
  EXPECT_EQ(lines[2], Programmed(plugged[2].name, "QV000003"));
  ASSERT_TRUE(WIFEXITED(status)) << watch.Output();
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(line_output::LastLine(watch.Output()), line_output::Summary(2, 1));
  for (int i : {0, 2}) {
    const std::string serial = i == 0 ? "QV000001" : "QV000003";
    EXPECT_EQ(converters[i].chip->Contents(), WordsWithSerial(serial));
    EXPECT_EQ(reprogram_run::Recorded(*converters[i].chip),
              line_output::OneLineRun(serial));
  }
  // The pulled converter's number is spent, never handed out again.
  EXPECT_EQ(ReadWholeFile(data / "lumovar710/serials/QV.next"), "QV000004\n");
  const std::vector<std::string> rows =
      line_output::Lines(ReadWholeFile(log));
  ASSERT_EQ(rows.size(), 4u) << ReadWholeFile(log);
  EXPECT_EQ(rows[0],
            "time,place,chip kind,chip ID,old serial,new serial,outcome,"
            "cause\r");
  EXPECT_NE(rows[2].find(",QV000002,FAILED TO WRITE DEVICE,"),
            std::string::npos)
      << rows[2];
  // Each converter's old image was kept before its erase.
  EXPECT_EQ(FilesIn(data / "lumovar710/backups"), 3u);

  for (const Plugged& converter : plugged) TheBed().Unplug(converter);
}

}  // namespace
}  // namespace kernel_bed

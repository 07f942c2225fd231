// SPDX-License-Identifier: MIT
// The production line over a virtual bus, pass by pass: converters plugged
// one after another get consecutive serial numbers, one still plugged is
// left alone, a failed one waits for its replug, and a line killed after it
// counted a number but before the run ended never hands that number out
// again.
#include "production_line.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "demo_converter.h"
#include "ft_e2_data.h"
#include "killed_line.h"
#include "lumovar_image.h"
#include "string_table.h"
#include "support/companion_in_process.h"
#include "support/eeprom_words.h"
#include "support/file_kinds.h"
#include "support/reprogram_run.h"
#include "support/usb_device_path.h"
#include "support/virtual_bus_fixture.h"

namespace {

using cli::LineConverter;
using cli::ProductionLine;
using lumovar::Outcome;
using virtual_converter::ChipProfile;
using virtual_converter::Eeprom;
using virtual_converter::EmulatedFtChip;

// The serial number string a chip now holds, as the image decodes it.
std::string SerialOn(const EmulatedFtChip& chip) {
  return StringInImage(ImageOfWords(chip.Contents()).data(), 2)
      .value_or("(none)");
}

std::vector<std::string> Places(const std::vector<LineConverter>& done) {
  std::vector<std::string> places;
  for (const LineConverter& c : done) places.push_back(c.place);
  return places;
}

class ProductionLineTest : public VirtualBusTest {
 protected:
  std::shared_ptr<EmulatedFtChip> PlugFactory(
      const char* place, ChipProfile profile = ChipProfile::FT232BM) {
    auto chip = bus_.Plug(ConverterPath(place), profile);
    chip->SetContents(virtual_converter::kDemoFactoryImage);
    return chip;
  }

  std::unique_ptr<ProductionLine> Start(cli::Command command) {
    std::string problem;
    auto line = ProductionLine::Start(command, problem);
    EXPECT_TRUE(line) << problem;
    return line;
  }

  std::string CounterFile() const {
    return home_.path() + "/lumovar710/serials/QV.next";
  }

  companion::DataHome home_;
};

TEST_F(ProductionLineTest, ThreeConvertersOneAfterAnotherGetTheNextNumbers) {
  auto line = Start({.serials = "QV000001"});
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->Pass(nullptr).empty());

  const auto a = PlugFactory("1-1");
  std::vector<LineConverter> done = line->Pass(nullptr);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].place, "1-1");
  EXPECT_EQ(done[0].chip_kind, "FT232BM");
  EXPECT_EQ(done[0].old_serial, "A9C4E2F1");
  EXPECT_EQ(done[0].new_serial, "QV000001");
  EXPECT_EQ(done[0].report.outcome, Outcome::Reprogrammed);
  EXPECT_EQ(done[0].outcome, lumovar::kReprogrammed);
  EXPECT_EQ(done[0].cause, "");
  EXPECT_EQ(SerialOn(*a), "QV000001");

  // Still plugged: left alone, however often the line looks.
  const auto b = PlugFactory("1-2");
  a->ClearRequests();
  EXPECT_EQ(Places(line->Pass(nullptr)), std::vector<std::string>{"1-2"});
  EXPECT_TRUE(line->Pass(nullptr).empty());
  EXPECT_TRUE(reprogram_run::Recorded(*a).empty());
  EXPECT_EQ(SerialOn(*b), "QV000002");

  bus_.Unplug(ConverterPath("1-1"));
  const auto c = PlugFactory("1-3");
  done = line->Pass(nullptr);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].new_serial, "QV000003");
  EXPECT_EQ(SerialOn(*c), "QV000003");
  EXPECT_EQ(line->Programmed(), 3);
  EXPECT_EQ(line->Failed(), 0);
  EXPECT_EQ(line->NextSerial(), "QV000004");
  EXPECT_EQ(ReadWholeFile(CounterFile()), "QV000004\n");
  // Each one's old image was kept.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home_.Backups()),
                          std::filesystem::directory_iterator()),
            3);
}

TEST_F(ProductionLineTest, WithoutSerialsEachGetsTheRunsNumber) {
  auto line = Start({.no_backup = true});
  ASSERT_TRUE(line);
  const auto a = PlugFactory("1-1");
  const auto b = PlugFactory("1-2");
  const std::vector<LineConverter> done = line->Pass(nullptr);
  ASSERT_EQ(done.size(), 2u);
  for (const auto& chip : {a, b}) {
    EXPECT_EQ(chip->Contents(), reprogram_run::ExpectedWords());
  }
  // No backup kept, though the old image was read for its serial number.
  EXPECT_EQ(done[0].old_serial, "A9C4E2F1");
  EXPECT_FALSE(std::filesystem::exists(home_.Backups()));
}

// The chip vendor's other families plugged in first (a JTAG adapter's
// FT2232, an FT4232H, an FT232H on the same bench), and a converter that
// already has the LUMOVAR710 identity: the line programs the one of the
// default identity after them and sends the others nothing.
TEST_F(ProductionLineTest, OnlyTheDefaultIdentityIsProgrammed) {
  auto line = Start({.no_backup = true});
  ASSERT_TRUE(line);
  std::vector<std::shared_ptr<EmulatedFtChip>> others;
  for (const char* ids : {"vid_0403&pid_6010", "vid_0403&pid_6011",
                          "vid_0403&pid_6014", "vid_0403&pid_ec70"}) {
    others.push_back(bus_.Plug(UsbDevicePath(ids, "2-1")));
  }
  const auto converter = PlugFactory("2-2");
  EXPECT_EQ(Places(line->Pass(nullptr)), std::vector<std::string>{"2-2"});
  EXPECT_EQ(converter->Contents(), reprogram_run::ExpectedWords());
  for (const auto& other : others) EXPECT_TRUE(other->Requests().empty());
}

TEST_F(ProductionLineTest, AFailedConverterWaitsForItsReplug) {
  auto line = Start({.serials = "QV000001"});
  ASSERT_TRUE(line);
  PlugFactory("1-1", ChipProfile::CloneStoresNothing);
  std::vector<LineConverter> done = line->Pass(nullptr);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].report.outcome, Outcome::VerifyFailed);
  EXPECT_EQ(done[0].outcome, "FAILED TO WRITE DEVICE");
  EXPECT_EQ(done[0].cause.rfind("the writes did not take", 0), 0u)
      << done[0].cause;
  EXPECT_TRUE(line->Pass(nullptr).empty());

  bus_.Unplug(ConverterPath("1-1"));
  EXPECT_TRUE(line->Pass(nullptr).empty());
  const auto again = PlugFactory("1-1");
  done = line->Pass(nullptr);
  ASSERT_EQ(done.size(), 1u);
  // The failed run's number was counted before its erase: it is not
  // handed out again.
  EXPECT_EQ(done[0].new_serial, "QV000002");
  EXPECT_EQ(SerialOn(*again), "QV000002");
  EXPECT_EQ(line->Programmed(), 1);
  EXPECT_EQ(line->Failed(), 1);
}

// The line's backup takes two reads that must agree: when one word reads
// differently the second time, the converter fails before its erase, keeps
// its image, and costs no serial number; the line goes on.
TEST_F(ProductionLineTest, ReadsThatDisagreeEraseNothingAndSpendNoNumber) {
  auto line = Start({.serials = "QV000001"});
  ASSERT_TRUE(line);
  const auto chip = PlugFactory("1-1");
  const std::uint16_t held = virtual_converter::kDemoFactoryImage[4];
  chip->ReadOnceAs(64 + 5, held ^ 0x0100);

  const std::vector<LineConverter> done = line->Pass(nullptr);

  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].report.outcome, Outcome::ReadFailed);
  EXPECT_EQ(done[0].outcome, lumovar::kFailedToRead);
  EXPECT_EQ(done[0].cause.rfind(
                "the two reads of the old image differ at word 4 (", 0),
            0u)
      << done[0].cause;
  EXPECT_EQ(done[0].new_serial, "");
  EXPECT_EQ(chip->Contents(), virtual_converter::kDemoFactoryImage);
  EXPECT_EQ(line->Failed(), 1);
  EXPECT_EQ(line->Halted(), "");
  EXPECT_EQ(line->NextSerial(), "QV000001");
  EXPECT_TRUE(std::filesystem::is_empty(home_.Backups()));
}

TEST_F(ProductionLineTest, TheLogHasARowForEachConverter) {
  const std::string log = home_.path() + "/line.csv";
  auto line = Start({.serials = "QV000001", .log = log});
  ASSERT_TRUE(line);
  PlugFactory("1-1", ChipProfile::FT232R);
  PlugFactory("1-2", ChipProfile::CloneStoresAnd);
  ASSERT_EQ(line->Pass(nullptr).size(), 2u);
  line.reset();
  // A second line appends, without a second header. The converter the first
  // one programmed is still plugged: it is left alone, not given a second
  // number; the one that failed was replaced.
  line = Start({.serials = "QV000001", .log = log});
  ASSERT_TRUE(line);
  bus_.Unplug(ConverterPath("1-2"));
  PlugFactory("1-2");
  const std::vector<LineConverter> done = line->Pass(nullptr);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].outcome, "ALREADY PROGRAMMED");
  EXPECT_EQ(done[0].new_serial, "");
  EXPECT_EQ(done[1].new_serial, "QV000003");
  EXPECT_EQ(line->Programmed(), 1);
  EXPECT_EQ(line->Failed(), 0);
  EXPECT_EQ(line->AlreadyProgrammed(), 1);

  const std::string text = ReadWholeFile(log);
  std::vector<std::string> rows;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << text;
    rows.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(rows.size(), 5u) << text;
  EXPECT_EQ(rows[0],
            "time,place,chip kind,chip ID,old serial,new serial,outcome,cause");
  EXPECT_EQ(rows[1].substr(19),
            ",1-1,FT232R/FT245R,0x9A3751C2,A9C4E2F1,QV000001,DEVICE "
            "REPROGRAMMED WITH LUMOVAR710 PID ,");
  EXPECT_EQ(rows[2].substr(19, 54),
            ",1-2,FT232R/FT245R,0x9A3751C2,A9C4E2F1,QV000002,FAILED");
  // The cause has commas: quoted.
  EXPECT_NE(rows[2].find(",\"the writes only cleared bits"), std::string::npos)
      << rows[2];
  EXPECT_EQ(rows[3].substr(19),
            ",1-1,FT232R/FT245R,0x9A3751C2,QV000001,,ALREADY PROGRAMMED,");
  EXPECT_EQ(rows[4].substr(19),
            ",1-2,FT232BM,,A9C4E2F1,QV000003,DEVICE "
            "REPROGRAMMED WITH LUMOVAR710 PID ,");
}

// --- what a converter holds, where it lands --------------------------------

// A converter's EEPROM as its supplier may have written it: the default
// identity, and `serial` as its serial number, whatever that holds.
Eeprom SuppliedWithSerial(const std::string& serial) {
  TFtE2Data data("");
  EXPECT_TRUE(lumovar::LayOutImage(data, serial.c_str())) << serial;
  data.SetProductId(kDefaultProductId);
  data.UpdateChecksum();
  return WordsOfImage(data.Image);
}

struct SuppliedCase {
  const char* name;
  std::string serial;      // as the supplier wrote it
  std::string csv_field;   // the old serial's field in the log
  std::string file_label;  // what the backup's name ends with, before .bin
};

void PrintTo(const SuppliedCase& c, std::ostream* os) { *os << c.name; }

class SuppliedSerialTest : public ProductionLineTest,
                           public ::testing::WithParamInterface<SuppliedCase> {
};

// The old serial number reaches the log as text a spreadsheet does not
// evaluate, and the backup's name only from the safe letters, in the
// backups folder.
TEST_P(SuppliedSerialTest, LandsHarmlessInTheLogAndTheBackupsName) {
  const SuppliedCase& c = GetParam();
  const std::string log = home_.path() + "/line.csv";
  auto line = Start({.log = log});
  ASSERT_TRUE(line);
  bus_.Plug(ConverterPath("1-1"), ChipProfile::FT232BM)
      ->SetContents(SuppliedWithSerial(c.serial));

  const std::vector<LineConverter> done = line->Pass(nullptr);

  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].outcome, lumovar::kReprogrammed) << done[0].cause;
  const std::string text = ReadWholeFile(log);
  const std::string header =
      "time,place,chip kind,chip ID,old serial,new serial,outcome,cause\r\n";
  ASSERT_EQ(text.rfind(header, 0), 0u) << text;
  EXPECT_EQ(text.substr(header.size() + 19),
            ",1-1,FT232BM,," + c.csv_field +
                ",QV000001,DEVICE REPROGRAMMED WITH LUMOVAR710 PID ,\r\n");
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(home_.Backups())) {
    names.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(names.size(), 1u);
  // "YYYYMMDD-HHMMSS-<label>.bin"
  EXPECT_EQ(names[0].substr(15), "-" + c.file_label + ".bin");
}

INSTANTIATE_TEST_SUITE_P(
    Serials, SuppliedSerialTest,
    ::testing::Values(
        SuppliedCase{"Formula", "=2+5*7", "'=2+5*7", "_2_5_7"},
        SuppliedCase{"Plus", "+1", "'+1", "_1"},
        SuppliedCase{"Minus", "-2+3", "'-2+3", "-2_3"},
        SuppliedCase{"At", "@SUM(A1)", "'@SUM(A1)", "_SUM_A1_"},
        SuppliedCase{"FormulaWithAComma", "=1,2", "\"'=1,2\"", "_1_2"},
        // Control characters are decoded as \uXXXX: no tab or CR starts a
        // field, no escape sequence reaches a file name.
        SuppliedCase{"TabAndEscape", "\t\x1b[2J", "\\u0009\\u001b[2J",
                     "_u0009_u001b_2J"},
        SuppliedCase{"Slashes", "../../x", "../../x", ".._.._x"},
        SuppliedCase{"Backslashes", "..\\..\\x", "..\\..\\x", ".._.._x"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
  const char* name;
  cli::Command command;
  std::string problem_starts;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class ProductionLineStartTest
    : public ProductionLineTest,
      public ::testing::WithParamInterface<StartCase> {};

// Bad settings stop the line before it looks at a single converter.
TEST_P(ProductionLineStartTest, RefusesBadSettingsBeforeAnyRequest) {
  const auto chip = PlugFactory("1-1");
  std::filesystem::create_directories(home_.path() + "/lumovar710");
  // Where the counters would go, a file stands: no folder can be made.
  WriteWholeFile(home_.path() + "/lumovar710/serials", "");
  std::string problem;
  EXPECT_FALSE(ProductionLine::Start(GetParam().command, problem));
  EXPECT_EQ(problem.rfind(GetParam().problem_starts, 0), 0u) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos);
  EXPECT_TRUE(reprogram_run::Recorded(*chip).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ProductionLineStartTest,
    ::testing::Values(
        StartCase{"NoNumberToCount", {.serials = "QVABC"}, "serial template"},
        StartCase{"TooLongForTheImage",
                  {.serials = "QV0000000000000000001"},
                  "serial number 'QV0000000000000000001' (21 characters) is "
                  "too long for the converter's image"},
        // Where the serial descriptor's length byte wraps (to 0, to 2, and
        // past a fixed buffer): refused, never programmed with an empty one.
        StartCase{"LengthByteWrapsToZero",
                  {.serials = "QV" + std::string(125, '0')},
                  "serial number 'QV0"},
        StartCase{"LengthByteWrapsToTwo",
                  {.serials = "QV" + std::string(126, '0')},
                  "serial number 'QV0"},
        StartCase{"TwoHundredCharacters",
                  {.serials = "QV" + std::string(198, '0')},
                  "serial number 'QV0"},
        StartCase{"CounterCannotBeKept",
                  {.serials = "QV000001"},
                  "cannot create files in folder '"},
        StartCase{"LogCannotBeWritten",
                  {.no_backup = true, .log = "/proc/version/line.csv"},
                  "the log '/proc/version/line.csv' cannot be written"}),
    [](const auto& info) { return std::string(info.param.name); });

// What cannot take the log's rows stops the line before any request, with
// the file and the reason on one line: a FIFO is refused at once, not
// opened and waited on until someone reads it.
struct LogCase {
  const char* name;
  Special kind;
  std::string reason;
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class ProductionLineLogTest : public ProductionLineTest,
                              public ::testing::WithParamInterface<LogCase> {};

TEST_P(ProductionLineLogTest, RefusesItBeforeAnyRequest) {
  const LogCase& c = GetParam();
  const auto chip = PlugFactory("1-1");
  const std::string log = home_.path() + "/line.csv";
  if (!MakeSpecial(c.kind, log)) GTEST_SKIP() << "cannot be made here";
  const mode_t type = TypeAt(log);
  const WaitGuard guard;

  std::string problem;
  EXPECT_FALSE(ProductionLine::Start({.no_backup = true, .log = log}, problem));

  EXPECT_EQ(problem, "the log '" + log + "' cannot be written: " + c.reason);
  EXPECT_TRUE(reprogram_run::Recorded(*chip).empty());
  EXPECT_EQ(TypeAt(log), type);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProductionLineLogTest,
    ::testing::Values(LogCase{"Fifo", Special::Fifo,
                              "it is a FIFO, not a regular file"},
                      LogCase{"Folder", Special::Folder,
                              "it is a directory, not a regular file"},
                      LogCase{"Device", Special::Device,
                              "it is a device, not a regular file"},
                      LogCase{"Socket", Special::Socket,
                              "it is a socket, not a regular file"},
                      LogCase{"LinkToDevice", Special::LinkToDevice,
                              "it is a device, not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProductionLineTest, ALogInAMissingFolderSaysWhy) {
  const std::string log = home_.path() + "/missing/line.csv";
  std::string problem;
  EXPECT_FALSE(ProductionLine::Start({.no_backup = true, .log = log}, problem));
  EXPECT_EQ(problem, "the log '" + log +
                         "' cannot be written: No such file or directory");
}

// Rows go through a link to the log, which stays a link; an empty file
// gets the header.
TEST_F(ProductionLineTest, TheLogIsWrittenThroughALink) {
  const std::string real = home_.path() + "/real.csv";
  const std::string log = home_.path() + "/line.csv";
  WriteWholeFile(real, "");
  ASSERT_EQ(symlink("real.csv", log.c_str()), 0);
  auto line = Start({.no_backup = true, .log = log});
  ASSERT_TRUE(line);
  PlugFactory("1-1");
  ASSERT_EQ(line->Pass(nullptr).size(), 1u);

  EXPECT_EQ(TypeAt(log), S_IFLNK);
  const std::string text = ReadWholeFile(real);
  EXPECT_EQ(text.rfind("time,place,", 0), 0u) << text;
  EXPECT_NE(text.find(",1-1,FT232BM,"), std::string::npos) << text;
}

// The line is killed once the counter holds the next number, while the run
// of the first converter is still under way (each transfer is slowed so
// that it is). A new line then gives the next converter the number after,
// never the one the killed run had taken.
TEST_F(ProductionLineTest, AKilledLineNeverHandsOutANumberTwice) {
  // The counter file names QV000001 once the line starts, QV000002 once the
  // first converter's number is taken.
  const KilledLine killed = KillLineOnceTaken({.serials = "QV000001"}, [this] {
    return ReadWholeFile(CounterFile()) == "QV000002\n";
  });
  ASSERT_TRUE(killed.taken) << "the child never took a number";
  EXPECT_TRUE(killed.killed) << "the run ended before the kill";

  auto line = Start({.serials = "QV000001"});
  ASSERT_TRUE(line);
  const auto next = PlugFactory("1-2");
  const std::vector<LineConverter> done = line->Pass(nullptr);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].new_serial, "QV000002");
  EXPECT_EQ(SerialOn(*next), "QV000002");
}

}  // namespace

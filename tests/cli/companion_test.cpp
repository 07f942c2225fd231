// SPDX-License-Identifier: MIT
// The command-line companion, run as its own process.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "companion_lines.h"
#include "lumovar_image.h"
#include "support/file_kinds.h"
#include "support/image_bytes.h"
#include "support/process_run.h"
#include "support/temp_directory.h"
#include "support/usb_device_path.h"
#include "system_host.h"

namespace {

// The companion keeps its backups and counters under a folder of the
// test's own, never the user's.
const std::string& DataHome() {
  static const TempDirectory home;
  return home.Path();
}

ProcessRun RunCompanion(const std::string& arguments) {
  return RunCommand("XDG_DATA_HOME='" + DataHome() + "' " +
                    std::string(LUMOVAR710_BINARY) + " " + arguments);
}

struct CompanionCase {
  const char* name;
  const char* arguments;
  int status;
  std::string last_line;  // empty: not checked
  std::string contains;   // empty: not checked
};

void PrintTo(const CompanionCase& c, std::ostream* os) { *os << c.name; }

class CompanionTest : public ::testing::TestWithParam<CompanionCase> {};

TEST_P(CompanionTest, PrintsAndExitsAsDocumented) {
  const CompanionCase& c = GetParam();
  const ProcessRun run = RunCompanion(c.arguments);
  EXPECT_EQ(run.status, c.status) << run.out;
  if (!c.last_line.empty()) {
    EXPECT_EQ(run.LastLine(), c.last_line);
  }
  if (!c.contains.empty()) {
    EXPECT_NE(run.out.find(c.contains), std::string::npos) << run.out;
  }
}

// The whole text, written out here so that any change to it shows.
const std::string kUsageText =
    "Usage: lumovar710 [OPTIONS] COMMAND [WORD]\n"
    "\n"
    "Commands:\n"
    "  list            the present USB devices; '>' marks the converter\n"
    "                  a run would reprogram, '*' other default ones\n"
    "  image           show the 128 bytes that a run writes\n"
    "  read            read the converter's 128 bytes and show them,\n"
    "                  decoded, with its chip kind\n"
    "  program         back up the first converter that still has the\n"
    "                  default identity (VID 0403, PID 6001), then\n"
    "                  reprogram it; the last line is the outcome\n"
    "  restore FILE    back up the converter, then write the image in\n"
    "                  FILE (checked before anything is sent) and verify\n"
    "  verify [FILE]   compare the converter with the image a run\n"
    "                  writes, or with FILE, writing nothing\n"
    "  watch           the production line: program each converter of\n"
    "                  the default identity once as it is plugged in\n"
    "                  (backup, program, verify), a line for each, until\n"
    "                  Ctrl-C\n"
    "  setup-database  create or upgrade the factory database's schema\n"
    "                  and its bench role (run as the database's owner)\n"
    "  add-series      add a series of serial numbers to the factory\n"
    "                  database, from --first to --last\n"
    "  add-bench       add a bench's login role, which may only take\n"
    "                  serials and record runs\n"
    "  lookup SERIAL   show where and when a serial, or the chip with\n"
    "                  that ID, was programmed, and what it held before\n"
    "\n"
    "Options:\n"
    "  --device PATH          the converter to use, as list prints it; "
    "without\n"
    "                         it the first of the default identity (read,\n"
    "                         verify and restore: else the first 0403:EC70);\n"
    "                         program writes only a 0403:6001 one, restore\n"
    "                         also 0403:EC70, read and verify read any 0403\n"
    "                         one; no other vendor's device gets a request\n"
    "                         (read, program, restore, verify)\n"
    "  --output FILE          write the 128 bytes raw to FILE instead, a\n"
    "                         regular file or a new one; - is standard output\n"
    "                         (image, read)\n"
    "  --no-backup            erase without saving the old image first\n"
    "                         (program, restore, watch)\n"
    "  --force                write the --device named even when the command\n"
    "                         does not write its IDs: another product of the\n"
    "                         chip vendor's (an FT2232, an FT232H...), or for\n"
    "                         program one already 0403:EC70; restore: write\n"
    "                         FILE even with a wrong checksum (a backup of a\n"
    "                         blank or damaged EEPROM), strings outside the\n"
    "                         image, or IDs other than 0403:6001 and "
    "0403:EC70,\n"
    "                         after which this tool cannot find the converter\n"
    "                         again\n"
    "                         (program, restore)\n"
    "  --serials FIRST        give each converter the next serial number from\n"
    "                         FIRST on (e.g. QV000001), counted in a file "
    "that\n"
    "                         is on the disk before each erase\n"
    "                         (watch)\n"
    "  --log FILE             append a CSV row for each converter to FILE\n"
    "                         (watch)\n"
    "  --database CONNECTION  take serials from the factory database (watch:\n"
    "                         with --series) and record each run there;\n"
    "                         CONNECTION as PostgreSQL's clients take it, "
    "e.g.\n"
    "                         'service=factory', the password never in it but\n"
    "                         in the client's password or service file\n"
    "                         (watch, setup-database, add-series, add-bench, "
    "lookup)\n"
    "  --odbc-driver NAME     the PostgreSQL ODBC driver's name, if not\n"
    "                         'PostgreSQL Unicode' (Windows: with its (x64))\n"
    "                         (watch, setup-database, add-series, add-bench, "
    "lookup)\n"
    "  --keep-going           with --database: when the database gives a\n"
    "                         converter no serial, leave it as it was and go "
    "on\n"
    "                         watching, rather than end the line\n"
    "                         (watch)\n"
    "  --series NAME          the database's series of serial numbers\n"
    "                         (watch, add-series)\n"
    "  --first SERIAL         the first serial number of a new series\n"
    "                         (add-series)\n"
    "  --last SERIAL          the last serial number of a new series\n"
    "                         (add-series)\n"
    "  --bench ROLE           the new bench's login role in the database\n"
    "                         (add-bench)\n"
    "  --simulate             use one virtual converter with the chip "
    "vendor's\n"
    "                         default identity instead of the USB bus (not in\n"
    "                         the Windows build)\n"
    "  --verbose              log each EEPROM request on standard error as "
    "the\n"
    "                         driver stand-in and the USB host pass it on\n"
    "                         (accepted and without effect in the Windows "
    "build)\n"
    "  --help                 show this text\n"
    "  --version              show the program's version\n"
    "\n"
    "Exit status, and where backups and serial counters are kept:\n"
    "see the manual page lumovar710(1) or the README.\n";

const std::string kSimulated = ConverterPath("a9c4e2f1");

INSTANTIATE_TEST_SUITE_P(
    Commands, CompanionTest,
    ::testing::Values(
        CompanionCase{"ProgramSimulated", "--simulate program", 0,
                      "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ",
                      "Product ID      0xEC70"},
        CompanionCase{"SimulateAfterTheCommand", "program --simulate", 0,
                      "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ",
                      "Serial number   \"QV000001\""},
        CompanionCase{"ProgramSimulatedAsksForTheReplug", "--simulate program",
                      0, "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ",
                      "\nlumovar710: unplug the converter and plug it in "
                      "again; it comes back as 0403:EC70\n"
                      "DEVICE REPROGRAMMED WITH LUMOVAR710 PID \n"},
        CompanionCase{"ProgramSimulatedKeepsTheOldImage", "--simulate program",
                      0, "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ",
                      "lumovar710: backup of the old image: "},
        CompanionCase{"ReadSimulated", "--simulate read", 0, "DEVICE READ",
                      "Serial number   \"A9C4E2F1\"\nChecksum "},
        CompanionCase{"VerifySimulated", "--simulate verify", 1,
                      "DEVICE DIFFERS FROM THE IMAGE",
                      " words differ from the image: word "},
        CompanionCase{"RestoreNeedsAFile", "--simulate restore", 2,
                      "lumovar710: restore needs an image file", ""},
        CompanionCase{"RestoreOfAMissingFile",
                      "--simulate restore /nonexistent/old.bin", 2,
                      "lumovar710: '/nonexistent/old.bin' does not exist", ""},
        CompanionCase{"DeviceGoesOnlyWithConverterCommands", "watch --device x",
                      2,
                      "lumovar710: --device goes only with read, program, "
                      "restore or verify",
                      ""},
        CompanionCase{"SerialsGoOnlyWithWatch", "program --serials QV000001", 2,
                      "lumovar710: --serials goes only with watch", ""},
        CompanionCase{"WatchRefusesAWrongTemplate",
                      "--simulate watch --serials QV", 2,
                      "lumovar710: serial template 'QV' has no number at its "
                      "end to count up",
                      ""},
        CompanionCase{"ProgramOnAnEmptyBus", "program", 1,
                      "FAILED TO FIND DEVICE",
                      "lumovar710: no converter with the default identity "
                      "(VID 0403, PID 6001) is plugged in\n"
                      "FAILED TO FIND DEVICE\n"},
        CompanionCase{"ListSimulated", "list --simulate", 0,
                      "> " + kSimulated + "  FT232BM", ""},
        CompanionCase{"Image", "image", 0, "Checksum        0x7612 (correct)",
                      "0050  12 03 51 00"},
        CompanionCase{"Help", "--help", 0,
                      "see the manual page lumovar710(1) or the README.",
                      kUsageText},
        CompanionCase{"Version", "--version", 0, "lumovar710 1.0.0.12", ""},
        CompanionCase{"UnknownCommand", "flash", 2,
                      "lumovar710: unknown command 'flash'", ""},
        CompanionCase{"UnknownOption", "program --forceful", 2,
                      "lumovar710: unknown option '--forceful'", ""},
        CompanionCase{"ForceGoesOnlyWithWrites", "verify --force", 2,
                      "lumovar710: --force goes only with program or restore",
                      ""},
        CompanionCase{"NoCommand", "", 2,
                      "lumovar710: no command given (try --help)", ""},
        CompanionCase{"OutputWithoutImage", "program --output x", 2,
                      "lumovar710: --output goes only with image or read", ""},
        // A second value, or flag, would silently win over the first.
        CompanionCase{"RepeatedFlag",
                      "--simulate program --no-backup --no-backup", 2,
                      "lumovar710: --no-backup is given twice", ""},
        CompanionCase{"RepeatedDevice",
                      "--simulate program --device x --device y", 2,
                      "lumovar710: --device is given twice", ""},
        CompanionCase{"RepeatedSerials",
                      "--simulate watch --serials QV000001 --serials QV000002",
                      2, "lumovar710: --serials is given twice", ""},
        // "$GOLDEN" unset: not the built-in image, nothing sent.
        CompanionCase{"VerifyAnEmptyWord", "--simulate verify ''", 2,
                      "lumovar710: verify takes an image file, not an empty "
                      "word",
                      ""},
        // A file name's escape sequence would clear the screen.
        CompanionCase{"AFileNameIsShownWithoutItsControls",
                      "--simulate restore \"$(printf 'x\\033[2J\\007')\"", 2,
                      "lumovar710: 'x\\x1b[2J\\x07' does not exist", ""},
        // One past the 20 characters that fit: the one answer to a serial
        // number that does not fit, as program, image and verify give it.
        CompanionCase{"WatchRefusesASerialTooLong",
                      "--simulate watch --serials QV0000000000000000001", 2,
                      "lumovar710: serial number 'QV0000000000000000001' (21 "
                      "characters) is too long for the converter's image",
                      ""}),
    [](const auto& info) { return info.param.name; });

// Without --simulate the companion lists this machine's USB devices, so what
// it must say depends on what libusb sees here: in a sandbox it may not start
// at all, a build machine usually has no devices, a desk has some.
TEST(CompanionRealBusTest, ListShowsWhatThisMachinePresents) {
  const usbhost::DeviceList here = usbhost::MakeSystemHost()->PresentDevices();
  const ProcessRun run = RunCompanion("list");
  if (here.status != usbhost::Status::Ok) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              std::string(cli::kProgramName) + cli::kCannotList + "\n");
  } else if (here.paths.empty()) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "No USB devices present.\n"
              "No converter with the default identity (VID 0403, PID "
              "6001).\n");
  } else {
    EXPECT_EQ(run.status, 0);
    // Each whole path, ended by its line's end or by a converter's kind.
    for (const std::string& path : here.paths) {
      const bool listed = run.out.find(path + '\n') != std::string::npos ||
                          run.out.find(path + "  ") != std::string::npos;
      EXPECT_TRUE(listed) << path << " missing from:\n" << run.out;
    }
  }
}

// The request log goes to standard error alone, two lines a request (the
// host's, then the driver's), and standard output is what it was without.
TEST(CompanionVerboseTest, LogsEachRequestOnStandardErrorOnly) {
  const std::string companion = LUMOVAR710_BINARY;
  const ProcessRun out = RunCommand("{ " + companion +
                                    " --verbose --simulate program --no-backup "
                                    "2>/dev/null; }");
  const ProcessRun err = RunCommand(
      "{ " + companion +
      " program --simulate --no-backup --verbose 2>&1 >/dev/null; }");
  const ProcessRun plain = RunCommand(
      "{ " + companion + " --simulate program --no-backup 2>/dev/null; }");

  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.LastLine(), "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ");
  EXPECT_EQ(out.out, plain.out);
  // The core's 129 requests, and the driver's write unlock (3) and the
  // latency timer set back at the close.
  ASSERT_EQ(err.lines.size(), 2u * (129u + 4u)) << err.out;
  for (std::size_t i = 0; i < err.lines.size(); i += 2) {
    EXPECT_EQ(err.lines[i].rfind("virtual: ", 0), 0u) << err.lines[i];
    EXPECT_EQ(err.lines[i + 1].rfind("driver: ", 0), 0u) << err.lines[i + 1];
  }
  EXPECT_EQ(err.lines.front().rfind(
                "virtual: bmRequestType=0x40 bRequest=0x92 wValue=0x0000 "
                "wIndex=0x0000 wLength=0 -> Ok, 0 bytes, ",
                0),
            0u)
      << err.lines.front();
  const std::string& last_read = err.lines[err.lines.size() - 3];
  EXPECT_EQ(last_read.rfind(
                "driver: IOCTL_FT_READ_EE (0x222080) in [3f 00 00 00] out 2 "
                "bytes -> bmRequestType=0xc0 bRequest=0x90 wValue=0x0000 "
                "wIndex=0x003f wLength=2 -> ERROR_SUCCESS (0), out [12 76], ",
                0),
            0u)
      << last_read;
  EXPECT_EQ(err.lines.back().rfind(
                "driver: CloseHandle: set the latency timer back -> "
                "bmRequestType=0x40 bRequest=0x09 wValue=0x0010 "
                "wIndex=0x0000 wLength=0 -> Ok, 0 bytes, ",
                0),
            0u)
      << err.lines.back();
}

// Without --verbose nothing reaches standard error.
TEST(CompanionVerboseTest, QuietWithoutIt) {
  const ProcessRun err = RunCommand("{ " + std::string(LUMOVAR710_BINARY) +
                                    " --simulate program --no-backup 2>&1 "
                                    ">/dev/null; }");
  EXPECT_EQ(err.status, 0);
  EXPECT_EQ(err.out, "");
}

// The production line as a user runs it: the simulated converter is
// programmed once, however long it stays plugged, and Ctrl-C (SIGINT) ends
// the line with its summary and a clean exit.
TEST(CompanionWatchTest, ProgramsAConverterOnceAndSumsUpOnCtrlC) {
  const TempDirectory home;
  const std::string out = home / "watch.out";
  const ProcessRun shell =
      RunCommand("XDG_DATA_HOME='" + home.Path() + "' " + LUMOVAR710_BINARY +
                 " --simulate watch --serials QV000041 >'" + out +
                 "' 2>&1 & pid=$!; "
                 // Until the converter's line is out, then a few more passes.
                 "for i in $(seq 300); do grep -q ' -> QV000041 ' '" +
                 out +
                 "' && break; sleep 0.1; done; sleep 1.5; "
                 "kill -INT $pid; wait $pid; echo \"exit $?\"");
  EXPECT_EQ(shell.LastLine(), "exit 0") << shell.out;
  const std::string text = ReadWholeFile(out);
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u) << text;
  EXPECT_EQ(lines[0],
            "lumovar710: watching for converters with the default identity "
            "(VID 0403, PID 6001); Ctrl-C ends");
  EXPECT_EQ(lines[1], "lumovar710: serial numbers from QV000041, counted in " +
                          home.Path() + "/lumovar710/serials/QV.next");
  // "<date> <time>  a9c4e2f1  FT232BM  A9C4E2F1 -> QV000041  DEVICE ..."
  EXPECT_EQ(lines[2].substr(19),
            "  a9c4e2f1  FT232BM  A9C4E2F1 -> QV000041  DEVICE REPROGRAMMED "
            "WITH LUMOVAR710 PID ");
  EXPECT_EQ(lines[3], "lumovar710: the line ends: 1 programmed, 0 failed");
}

// A line whose output is lost (standard output a full device) programs
// all the same; stopped, it ends as a failure, and says why.
TEST(CompanionWatchTest, LostOutputEndsTheLineAsAFailure) {
  const TempDirectory home;
  const std::string counter = home / "lumovar710/serials/QV.next";
  const ProcessRun shell =
      RunCommand("{ XDG_DATA_HOME='" + home.Path() + "' " + LUMOVAR710_BINARY +
                 " --simulate watch --serials QV000081 >/dev/full & pid=$!; "
                 // Until the converter's number is taken.
                 "for i in $(seq 300); do grep -q QV000082 '" +
                 counter +
                 "' 2>/dev/null && break; sleep 0.1; done; "
                 "kill -INT $pid; wait $pid; echo \"exit $?\"; }");
  EXPECT_EQ(shell.LastLine(), "exit 1") << shell.out;
  EXPECT_EQ(shell.lines.front(),
            "lumovar710: standard output could not be written; what it shows "
            "is incomplete")
      << shell.out;
}

// The log stops taking rows once the converter is programmed (the file may
// grow no further, as on a full disk, root or not): the row is shown in
// full on standard error, after why, and the line ends after that
// converter, its summary out, with exit status 1.
TEST(CompanionWatchTest, ARowTheLogCannotTakeIsShownInFull) {
  const TempDirectory home;
  const std::string log = home / "line.csv";
  const std::string err = home / "err";
  constexpr std::size_t kLimit = 4096;
  const std::string header =
      "time,place,chip kind,chip ID,old serial,new serial,outcome,cause\r\n";
  const std::string full =
      header + std::string(kLimit - header.size() - 2, 'x') + "\r\n";
  WriteWholeFile(log, full);
  // The line ends on its own; `timeout` only keeps a line that does not
  // from hanging the test.
  const ProcessRun run = RunCommand(
      "{ trap '' XFSZ; XDG_DATA_HOME='" + home.Path() + "' timeout 60 " +
      "prlimit --fsize=" + std::to_string(kLimit) + " " + LUMOVAR710_BINARY +
      " --simulate watch --serials QV000051 --log '" + log + "' 2>'" + err +
      "'; }");

  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(run.LastLine(), "lumovar710: the line ends: 1 programmed, 0 failed")
      << run.out;
  std::istringstream stream(ReadWholeFile(err));
  std::string why;
  std::string row;
  std::getline(stream, why);
  std::getline(stream, row);
  EXPECT_EQ(why, "lumovar710: the log '" + log + "' cannot be written: " +
                     std::strerror(EFBIG) + "; the row it lacks:");
  ASSERT_GT(row.size(), 19u) << ReadWholeFile(err);
  EXPECT_EQ(row.substr(19),
            ",a9c4e2f1,FT232BM,,A9C4E2F1,QV000051,DEVICE REPROGRAMMED WITH "
            "LUMOVAR710 PID ,");
  // Nothing half written into the log.
  EXPECT_EQ(ReadWholeFile(log), full);
  EXPECT_EQ(ReadWholeFile(home / "lumovar710/serials/QV.next"), "QV000052\n");
}

// A backup that cannot be written after the old image was read, as on a
// full disk: the file opens, its write fails (a file size limit of 0, which
// holds for root too; the signal it raises ignored, so the write returns
// its error). Requests were sent, so the cause and the outcome line follow,
// with status 1; nothing was erased: 128 reads and no erase, and the
// simulated converter's EEPROM still its factory image.
TEST(CompanionFullDiskTest, ABackupThatCannotBeWrittenEndsWithTheOutcome) {
  const TempDirectory home;
  const ProcessRun run =
      RunCommand("trap '' XFSZ; ulimit -f 0; XDG_DATA_HOME='" + home.Path() +
                 "' " + LUMOVAR710_BINARY + " --simulate --verbose program");

  EXPECT_EQ(run.status, 1) << run.out;
  int reads = 0;
  int erases = 0;
  std::vector<std::string> said;  // standard output's lines
  for (const std::string& line : run.lines) {
    if (line.rfind("virtual: ", 0) == 0) {
      reads += line.find(" bRequest=0x90 ") != std::string::npos;
      erases += line.find(" bRequest=0x92 ") != std::string::npos;
    } else if (line.rfind("driver: ", 0) != 0) {
      said.push_back(line);
    }
  }
  EXPECT_EQ(reads, 128);
  EXPECT_EQ(erases, 0);
  ASSERT_GE(said.size(), 2u) << run.out;
  EXPECT_EQ(said[0].rfind("lumovar710: cannot write '" + home.Path() +
                              "/lumovar710/backups/",
                          0),
            0u)
      << run.out;
  EXPECT_TRUE(said[0].ends_with("; nothing was erased")) << said[0];
  EXPECT_EQ(said[1], "FAILED TO READ DEVICE");
  EXPECT_NE(run.out.find("Serial number   \"A9C4E2F1\""), std::string::npos)
      << run.out;
}

// read --output looks at its file before any request; one that still cannot
// be written once the image was read (a full disk) ends as a failed read,
// its cause and outcome line, status 1: requests were sent.
TEST(CompanionFullDiskTest, AReadWhoseFileCannotBeWrittenEndsWithTheOutcome) {
  const TempDirectory home;
  const std::string file = home / "read.bin";
  const ProcessRun run = RunCommand("trap '' XFSZ; ulimit -f 0; " +
                                    std::string(LUMOVAR710_BINARY) +
                                    " --simulate read --output '" + file + "'");

  EXPECT_EQ(run.status, 1) << run.out;
  ASSERT_EQ(run.lines.size(), 2u) << run.out;
  EXPECT_EQ(run.lines[0].rfind("lumovar710: cannot write '" + file + "': ", 0),
            0u)
      << run.out;
  EXPECT_EQ(run.lines[1], "FAILED TO READ DEVICE");
}

// The same on a production line: the converter's old image was read, so the
// line that halts for want of its backup ends with status 1 (2 is "nothing
// was sent"), the converter left as it was, no number spent, and said so.
TEST(CompanionFullDiskTest, ALineThatCannotKeepABackupEndsWithStatusOne) {
  const TempDirectory home;
  // The line halts on its own; `timeout` only keeps one that does not from
  // hanging the test.
  const ProcessRun run =
      RunCommand("trap '' XFSZ; ulimit -f 0; XDG_DATA_HOME='" + home.Path() +
                 "' timeout 60 " + LUMOVAR710_BINARY + " --simulate watch");

  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("  A9C4E2F1 -> -  NOTHING ERASED: cannot "
                         "write '" +
                         home.Path() + "/lumovar710/backups/"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("lumovar710: the line ends: 0 programmed, 1 failed"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.LastLine().rfind("lumovar710: cannot write '", 0), 0u)
      << run.out;
}

class CompanionFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumovar710-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::string cleanup = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cleanup.c_str()), 0);
  }
  std::string dir_;
};

TEST_F(CompanionFileTest, ImageOutputWritesExactlyTheBytesOfARun) {
  const std::string file = dir_ + "/image.bin";
  const ProcessRun run =
      RunCompanion("--simulate image --output '" + file + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
  std::ifstream in(file, std::ios::binary);
  const Bytes written{std::istreambuf_iterator<char>(in), {}};
  TFtE2Data expected("");
  ASSERT_TRUE(lumovar::LayOutImage(expected));
  EXPECT_EQ(written, Slice(expected.Image, 0, 128));
}

TEST_F(CompanionFileTest, RepeatedOutputIsRefusedAndWritesNothing) {
  const ProcessRun run = RunCompanion("image --output '" + dir_ +
                                      "/a.bin' --output '" + dir_ + "/b.bin'");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "lumovar710: --output is given twice\n");
  EXPECT_EQ(Snapshot(dir_), (std::map<std::string, std::string>{}));
}

TEST_F(CompanionFileTest, UnwritableOutputFailsAndLeavesNothing) {
  const std::string file = dir_ + "/missing-dir/image.bin";
  const ProcessRun run = RunCompanion("image --output '" + file + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(
      run.LastLine().rfind("lumovar710: cannot write '" + file + "': ", 0), 0u)
      << run.out;
  EXPECT_EQ(Snapshot(dir_), (std::map<std::string, std::string>{}));
}

// As root a rename over /dev/full made it a regular file and reported
// success: a device node (made here, the same as /dev/full), a FIFO and a
// link to /dev/null are refused and stay what they were.
struct OutputCase {
  const char* name;
  Special kind;
  std::string reason;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class CompanionOutputTest : public CompanionFileTest,
                            public ::testing::WithParamInterface<OutputCase> {};

TEST_P(CompanionOutputTest, ImageOutputRefusesWhatIsNoRegularFile) {
  const OutputCase& c = GetParam();
  const std::string target = dir_ + "/target";
  if (!MakeSpecial(c.kind, target)) GTEST_SKIP() << "cannot be made here";
  const mode_t type = TypeAt(target);

  const ProcessRun run = RunCompanion("image --output '" + target + "'");

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out,
            "lumovar710: cannot write '" + target + "': " + c.reason + "\n");
  EXPECT_EQ(TypeAt(target), type);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CompanionOutputTest,
    ::testing::Values(OutputCase{"Device", Special::Device,
                                 "it is a device, not a regular file"},
                      OutputCase{"Fifo", Special::Fifo,
                                 "it is a FIFO, not a regular file"},
                      OutputCase{"LinkToDevNull", Special::LinkToDevice,
                                 "it is a device, not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// "-" is standard output, which any user may write to, where /dev/stdout
// of another user's terminal was "Permission denied"; through a link the
// file gets the bytes and the link stays.
TEST_F(CompanionFileTest, ImageOutputGoesToStandardOutputOrThroughALink) {
  TFtE2Data expected("");
  ASSERT_TRUE(lumovar::LayOutImage(expected));
  const Bytes image = Slice(expected.Image, 0, 128);

  const ProcessRun dash = RunCompanion("image --output -");
  EXPECT_EQ(dash.status, 0);
  EXPECT_EQ(Bytes(dash.out.begin(), dash.out.end()), image);

  WriteWholeFile(dir_ + "/real.bin", "old");
  ASSERT_EQ(symlink("real.bin", (dir_ + "/link.bin").c_str()), 0);
  const ProcessRun linked =
      RunCompanion("image --output '" + dir_ + "/link.bin'");
  EXPECT_EQ(linked.status, 0) << linked.out;
  const std::string written = ReadWholeFile(dir_ + "/real.bin");
  EXPECT_EQ(Bytes(written.begin(), written.end()), image);
  EXPECT_EQ(TypeAt(dir_ + "/link.bin"), S_IFLNK);
}

}  // namespace

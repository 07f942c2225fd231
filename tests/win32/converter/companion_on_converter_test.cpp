// SPDX-License-Identifier: MIT
// The companion, lumovar710.exe, as a user runs it under Wine on the
// emulated converter: Wine's SetupAPI finds the converter's interface,
// CreateFileA opens it and DeviceIoControl carries the vendor driver's
// requests to the emulated chip. Each case checks the outcome line, the
// exit code, the cause line, the requests the chip received and what its
// EEPROM holds afterwards, and the companion's files (backups, the serial
// counter, the line's log) in a data folder of the test's own, given as
// %LOCALAPPDATA%. A converter held open by another program is not
// here: Wine ignores the share mode and a driver's refusal of a second open,
// so that case is tested on Linux only (tests/umockdev/).
//
//   companion_on_converter_tests LUMOVAR710.EXE [GoogleTest flags]
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "converter_test_fixture.h"
#include "run_report.h"
#include "support/usb_device_path.h"
#include "win32/bounded_wait.h"

namespace {

using namespace emulated_converter;

// How the converter's interface is listed and named with --device.
const std::string kConverterPath = ConverterPath("lumoemu0001");
constexpr char kReplugHint[] =
    "lumovar710: unplug the converter and plug it in again; it comes back as ";
constexpr char kNotFoundCause[] =
    "lumovar710: no converter with the default identity (VID 0403, PID 6001) "
    "is plugged in";

Words Erased() {
  Words words;
  words.fill(0xFFFF);
  return words;
}

// The first `count` words of `over` laid over `under`.
Words Overlaid(const Words& over, std::size_t count, const Words& under) {
  Words words = under;
  for (std::size_t i = 0; i < count; ++i) words[i] = over[i];
  return words;
}

struct Request {
  unsigned kind;
  unsigned word;
  unsigned value;
  bool rejected;
  bool operator==(const Request&) const = default;
};

void PrintTo(const Request& r, std::ostream* os) {
  static const char* const kNames[] = {"read", "write", "erase"};
  *os << kNames[r.kind] << ' ' << r.word << " 0x" << std::hex << r.value
      << std::dec << (r.rejected ? " rejected" : "");
}

// The requests of a whole good run that writes `image`.
std::vector<Request> WriteRequests(const Words& image) {
  std::vector<Request> requests = {{kConverterErase, 0, 0, false}};
  for (unsigned i = 0; i < image.size(); ++i) {
    requests.push_back({kConverterWrite, i, image[i], false});
  }
  for (unsigned i = 0; i < image.size(); ++i) {
    requests.push_back({kConverterRead, i, image[i], false});
  }
  return requests;
}

// The requests of a whole good run, or of its first `count`.
std::vector<Request> RunRequests(std::size_t count = 129) {
  std::vector<Request> requests = WriteRequests(ExpectedWords());
  requests.resize(count);
  return requests;
}

// The reads of a whole EEPROM holding `words`: a backup, a read, a verify.
std::vector<Request> ReadRequests(const Words& words) {
  std::vector<Request> requests;
  for (unsigned i = 0; i < words.size(); ++i) {
    requests.push_back({kConverterRead, i, words[i], false});
  }
  return requests;
}

std::vector<Request> Then(std::vector<Request> first,
                          const std::vector<Request>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<Request> Rejecting(std::vector<Request> requests,
                               std::size_t index) {
  requests[index].rejected = true;
  return requests;
}

class CompanionOnConverterTest : public ConverterTest {
 protected:
  static std::vector<Request> Received() {
    const auto log = control_->Log();
    if (!log) return {{~0u, 0, 0, false}};
    std::vector<Request> requests;
    for (const ConverterRequest& r : *log) {
      requests.push_back({r.kind, r.word, r.value, r.rejected != 0});
    }
    return requests;
  }

  // A successful run: the replug hint, the outcome, the whole conversation
  // and the new image in the chip.
  static void ExpectReprogrammed(
      const ProgramOutput& run,
      const std::vector<Request>& requests = RunRequests()) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.CauseLine(), std::string(kReplugHint) + "0403:EC70");
    EXPECT_EQ(run.LastLine(), lumovar::kReprogrammed);
    EXPECT_EQ(Received(), requests);
    EXPECT_EQ(Eeprom(), ExpectedWords());
  }
};

// Without a backup, the run's whole conversation is the erase, the writes
// and the read-back.
TEST_F(CompanionOnConverterTest, ProgramWritesAndVerifiesTheWholeImage) {
  const ProgramOutput run = Companion("program --no-backup");

  ExpectReprogrammed(run);
}

TEST_F(CompanionOnConverterTest, ProgramWithTheConverterUnpluggedFindsNone) {
  Plug(false);

  const ProgramOutput run = Companion("program");

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.CauseLine(), kNotFoundCause);
  EXPECT_EQ(run.LastLine(), lumovar::kFailedToFind);
  EXPECT_EQ(Received(), std::vector<Request>{});
  EXPECT_EQ(Eeprom(), FactoryWords());
}

// Interfaces of other USB devices come first in Wine's list; the run still
// takes the converter.
TEST_F(CompanionOnConverterTest, FindsTheConverterBehindOtherDevices) {
  Plug(true, CONVERTER_MAX_OTHERS);

  const ProgramOutput list = Companion("list");
  const ProgramOutput run = Companion("program --no-backup");

  ASSERT_EQ(list.lines.size(), CONVERTER_MAX_OTHERS + 1u);
  for (std::size_t i = 0; i < CONVERTER_MAX_OTHERS; ++i) {
    EXPECT_EQ(list.lines[i].rfind("  \\\\?\\usb#vid_", 0), 0u) << i;
  }
  // The driver's hardware IDs carry no REV_, so the chip kind is unknown.
  EXPECT_EQ(list.lines.back(), "> " + kConverterPath + "  unknown");
  ExpectReprogrammed(run);
}

// ---------------------------------------------------------------------------
// The converter failing at each kind of request.

struct FaultCase {
  std::string name;
  ConverterFaults faults;
  std::string outcome;
  std::string cause;
  std::vector<Request> requests;
  Words eeprom_afterwards;
  // The fault strikes once (a read that differs, every time); an unplugged
  // converter is gone for the next run.
  std::string next_run;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

ConverterFaults Rejects(unsigned kind, unsigned nth) {
  return {kind, nth, 0, 0, 0, 0};
}

ConverterFaults UnplugsAt(unsigned request) { return {0, 0, 0, 0, 0, request}; }

std::string Hex(unsigned word) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04x", word);
  return text;
}

std::vector<FaultCase> FaultCases() {
  const Words image = ExpectedWords();
  const std::string cause = "lumovar710: ";
  std::vector<FaultCase> cases = {
      {"EraseRejected", Rejects(kConverterErase, 1), lumovar::kFailedToErase,
       cause + "the converter rejected the erase (pipe stall)",
       Rejecting(RunRequests(1), 0), FactoryWords(), lumovar::kReprogrammed},
      {"ReadBackRejected", Rejects(kConverterRead, 6), lumovar::kFailedToWrite,
       cause + "the converter rejected the read-back of word 5 (pipe stall)",
       Rejecting(RunRequests(), 65 + 5), image, lumovar::kReprogrammed},
      {"ReadBackDiffers",
       {0, 0, 10, 1, 0x1234, 0},
       lumovar::kFailedToWrite,
       cause + "1 word read back differently: word 10 wrote " + Hex(image[10]) +
           " read 0x1234",
       [] {
         std::vector<Request> requests = RunRequests();
         requests[65 + 10].value = 0x1234;
         return requests;
       }(),
       image,
       lumovar::kFailedToWrite},
  };
  // A write rejected at the first, a middle and the last word: the run
  // still sends every write, and no read.
  for (unsigned word : {0u, 17u, 63u}) {
    Words afterwards = image;
    afterwards[word] = 0xFFFF;
    cases.push_back({"WriteOfWord" + std::to_string(word) + "Rejected",
                     Rejects(kConverterWrite, word + 1),
                     lumovar::kFailedToWrite,
                     cause + "the converter rejected the write of word " +
                         std::to_string(word) + " (pipe stall)",
                     Rejecting(RunRequests(65), 1 + word), afterwards,
                     lumovar::kReprogrammed});
  }
  // Unplugged at the erase, after ten writes, and after five reads: the
  // chip saw only the requests before.
  const std::string unplugged = cause +
                                "the converter was unplugged during "
                                "the run, at ";
  cases.push_back({"UnpluggedAtTheErase",
                   UnplugsAt(1),
                   lumovar::kFailedToErase,
                   unplugged + "the erase",
                   {},
                   FactoryWords(),
                   lumovar::kFailedToFind});
  cases.push_back({"UnpluggedAtWord10", UnplugsAt(12), lumovar::kFailedToWrite,
                   unplugged + "the write of word 10", RunRequests(11),
                   Overlaid(image, 10, Erased()), lumovar::kFailedToFind});
  cases.push_back({"UnpluggedAtReadBack5", UnplugsAt(71),
                   lumovar::kFailedToWrite,
                   unplugged + "the read-back of word 5", RunRequests(70),
                   image, lumovar::kFailedToFind});
  return cases;
}

class CompanionFaultTest : public CompanionOnConverterTest,
                           public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CompanionFaultTest, FailsWithItsOutcomeAndLeavesTheChipAsExpected) {
  const FaultCase& c = GetParam();
  ASSERT_TRUE(control_->SetFaults(c.faults));

  const ProgramOutput run = Companion("program --no-backup");

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.LastLine(), c.outcome);
  EXPECT_EQ(run.CauseLine(), c.cause);
  EXPECT_EQ(Received(), c.requests);
  EXPECT_EQ(Eeprom(), c.eeprom_afterwards);
  ASSERT_TRUE(
      WaitUntilFound(c.next_run != lumovar::kFailedToFind, kPlugTimeoutMs));
  EXPECT_EQ(Companion("program --no-backup").LastLine(), c.next_run);
}

INSTANTIATE_TEST_SUITE_P(Faults, CompanionFaultTest,
                         ::testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The backup before every erase, and `restore` putting one back.

constexpr char kBackupLine[] = "lumovar710: backup of the old image: ";

// The path the backup line names, or "" without one.
std::string BackupNamed(const ProgramOutput& run) {
  for (const std::string& line : run.lines) {
    if (line.rfind(kBackupLine, 0) == 0)
      return line.substr(strlen(kBackupLine));
  }
  return {};
}

std::string TextOf(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST_F(CompanionOnConverterTest, ProgramBacksUpTheOldImageBeforeTheErase) {
  const Words old = WordsOfImage(OldImage().data());
  ASSERT_TRUE(control_->Seed(old));

  const ProgramOutput run = Companion("program");

  ExpectReprogrammed(
      run, Then(Then(ReadRequests(old), ReadRequests(old)), RunRequests()));
  ASSERT_EQ(run.lines.size(), 3u);
  const std::string backup = BackupNamed(run);
  EXPECT_EQ(run.lines[0], kBackupLine + backup);
  // backups\YYYYMMDD-HHMMSS-<old serial>.bin
  const std::string folder = DataFile("backups\\");
  EXPECT_EQ(backup.rfind(folder, 0), 0u) << backup;
  EXPECT_EQ(backup.size(), folder.size() + 15 + strlen("-FT5A1B2C.bin"));
  EXPECT_TRUE(backup.ends_with("-FT5A1B2C.bin")) << backup;
  EXPECT_EQ(ReadWholeFile(backup), TextOf(OldImage()));
}

TEST_F(CompanionOnConverterTest, RestoreOfTheBackupGivesBackTheOldImage) {
  ASSERT_TRUE(control_->Seed(WordsOfImage(OldImage().data())));
  const std::string backup = BackupNamed(Companion("program"));
  ASSERT_NE(backup, "");
  ASSERT_TRUE(control_->Seed(ExpectedWords()));  // a fresh request log

  const ProgramOutput run = Companion("restore " + Quoted(backup));

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.CauseLine(), std::string(kReplugHint) + "0403:6001");
  EXPECT_EQ(run.LastLine(), "DEVICE RESTORED");
  EXPECT_EQ(Eeprom(), WordsOfImage(OldImage().data()));
  EXPECT_EQ(Received(), Then(Then(ReadRequests(ExpectedWords()),
                                  ReadRequests(ExpectedWords())),
                             WriteRequests(WordsOfImage(OldImage().data()))));
  // The image it replaced was backed up in turn.
  const std::string second = BackupNamed(run);
  EXPECT_TRUE(second.ends_with("-QV000001.bin")) << second;
  EXPECT_EQ(ReadWholeFile(second), TextOf(ExpectedImage()));
}

// A file that is no image is refused before the converter is asked
// anything.
struct BadFileCase {
  std::string name;
  std::string command;           // given the file
  std::optional<Bytes> content;  // none: no such file
  std::string problem;           // what the message says of the file
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class CompanionBadFileTest : public CompanionOnConverterTest,
                             public ::testing::WithParamInterface<BadFileCase> {
};

TEST_P(CompanionBadFileTest, IsRefusedWithNoRequestSent) {
  const BadFileCase& c = GetParam();
  const std::string file = FileInTest("image.bin");
  if (c.content) WriteWholeFile(file, TextOf(*c.content));

  const ProgramOutput run = Companion(c.command + " " + Quoted(file));

  EXPECT_EQ(run.status, 2);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0].rfind("lumovar710: '" + file + "'" + c.problem, 0), 0u)
      << run.lines[0];
  EXPECT_EQ(Received(), std::vector<Request>{});
  EXPECT_EQ(Eeprom(), FactoryWords());
}

std::vector<BadFileCase> BadFileCases() {
  Bytes short_image = OldImage();
  short_image.pop_back();
  Bytes wrong_checksum = OldImage();
  wrong_checksum[126] ^= 0x01;
  std::vector<BadFileCase> cases;
  for (const std::string command : {"restore", "verify"}) {
    cases.push_back({command + "Short", command, short_image, " is 127 bytes"});
    cases.push_back({command + "WrongChecksum", command, wrong_checksum,
                     ": the checksum word is"});
    cases.push_back(
        {command + "Missing", command, std::nullopt, " does not exist"});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, CompanionBadFileTest,
                         ::testing::ValuesIn(BadFileCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// `read` and `verify`: reads only, nothing written.

std::string ChecksumLine(const Bytes& image) {
  const std::uint16_t stored = WordAt(image.data(), 63);
  const std::uint16_t computed = ImageChecksum(image.data());
  char line[80];
  if (stored == computed) {
    std::snprintf(line, sizeof line, "Checksum        0x%04X (correct)",
                  stored);
  } else {
    std::snprintf(line, sizeof line,
                  "Checksum        0x%04X (wrong: should be 0x%04X)", stored,
                  computed);
  }
  return line;
}

struct ReadCase {
  std::string name;
  Bytes eeprom;
  std::string first_dump_line;
  std::string vendor_line;
  std::string product_line;
  std::string serial_line;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class CompanionReadTest : public CompanionOnConverterTest,
                          public ::testing::WithParamInterface<ReadCase> {};

TEST_P(CompanionReadTest, ShowsTheDumpAndTheSummary) {
  const ReadCase& c = GetParam();
  ASSERT_TRUE(control_->Seed(WordsOfImage(c.eeprom.data())));

  const ProgramOutput run = Companion("read");

  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 2u + 8u + 1u + 9u + 1u);
  EXPECT_EQ(run.lines[0], "Device          " + kConverterPath);
  // The driver's hardware IDs carry no REV_: no chip kind, and no chip ID
  // line.
  EXPECT_EQ(run.lines[1], "Chip kind       unknown");
  EXPECT_EQ(run.lines[2], c.first_dump_line);
  for (int i = 0; i < 8; ++i) {
    char offset[8];
    std::snprintf(offset, sizeof offset, "%04x ", i * 16);
    EXPECT_EQ(run.lines[2 + i].rfind(offset, 0), 0u) << run.lines[2 + i];
  }
  EXPECT_EQ(run.lines[10], "");
  EXPECT_EQ(run.lines[11], c.vendor_line);
  EXPECT_EQ(run.lines[12], c.product_line);
  EXPECT_EQ(run.lines[18], c.serial_line);
  EXPECT_EQ(run.lines[19], ChecksumLine(c.eeprom));
  EXPECT_EQ(run.LastLine(), "DEVICE READ");
  EXPECT_EQ(Received(), ReadRequests(WordsOfImage(c.eeprom.data())));
  EXPECT_EQ(Eeprom(), WordsOfImage(c.eeprom.data()));
}

INSTANTIATE_TEST_SUITE_P(
    Images, CompanionReadTest,
    ::testing::Values(
        ReadCase{"OldImage", OldImage(),
                 "0000  00 00 03 04 01 60 00 06  a0 2d 00 00 10 01 94 0a "
                 "|.....`...-......|",
                 "Vendor ID       0x0403", "Product ID      0x6001",
                 "Serial number   \"FT5A1B2C\""},
        ReadCase{"NoImage", BytesOfWords(FactoryWords()),
                 "0000  00 40 01 40 02 40 03 40  04 40 05 40 06 40 07 40 "
                 "|.@.@.@.@.@.@.@.@|",
                 "Vendor ID       0x4001", "Product ID      0x4002",
                 "Serial number   (no valid descriptor)"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CompanionOnConverterTest, ReadToAFileWritesExactlyTheEeprom) {
  ASSERT_TRUE(control_->Seed(WordsOfImage(OldImage().data())));
  const std::string file = FileInTest("read.bin");

  const ProgramOutput run = Companion("read --output " + Quoted(file));

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines, std::vector<std::string>{"DEVICE READ"});
  EXPECT_EQ(ReadWholeFile(file), TextOf(BytesOfWords(Eeprom())));
  EXPECT_EQ(ReadWholeFile(file), TextOf(OldImage()));
}

// The cause line of a verify that read `read` and expected `expected`: the
// count, and the first eight words that differ.
std::string DiffersCause(const Words& expected, const Words& read) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    count += expected[i] != read[i];
  }
  std::string cause = "lumovar710: " + std::to_string(count) +
                      (count == 1 ? " word differs" : " words differ") +
                      " from the image: ";
  std::size_t listed = 0;
  for (unsigned i = 0; i < expected.size() && listed < 8; ++i) {
    if (expected[i] == read[i]) continue;
    if (listed++ > 0) cause += ", ";
    cause += "word " + std::to_string(i) + " expected " + Hex(expected[i]) +
             " read " + Hex(read[i]);
  }
  if (count > 8) cause += ", and " + std::to_string(count - 8) + " more";
  return cause;
}

TEST_F(CompanionOnConverterTest, VerifyBeforeAndAfterProgram) {
  const ProgramOutput before = Companion("verify");
  ASSERT_EQ(Companion("program --no-backup").status, 0);
  ASSERT_TRUE(control_->Seed(ExpectedWords()));  // a fresh request log
  const ProgramOutput after = Companion("verify");

  EXPECT_EQ(before.status, 1);
  EXPECT_EQ(before.CauseLine(), DiffersCause(ExpectedWords(), FactoryWords()));
  EXPECT_EQ(before.LastLine(), "DEVICE DIFFERS FROM THE IMAGE");
  EXPECT_EQ(after.status, 0);
  EXPECT_EQ(after.lines, std::vector<std::string>{"DEVICE MATCHES THE IMAGE"});
  EXPECT_EQ(Received(), ReadRequests(ExpectedWords()));
}

struct VerifyCase {
  std::string name;
  Words eeprom;
  bool old_image_file;  // verify against OldImage() in a file
  long status;
  std::vector<std::string> lines;
};

void PrintTo(const VerifyCase& c, std::ostream* os) { *os << c.name; }

class CompanionVerifyTest : public CompanionOnConverterTest,
                            public ::testing::WithParamInterface<VerifyCase> {};

TEST_P(CompanionVerifyTest, ComparesWithoutWriting) {
  const VerifyCase& c = GetParam();
  ASSERT_TRUE(control_->Seed(c.eeprom));
  std::string arguments = "verify";
  if (c.old_image_file) {
    WriteWholeFile(FileInTest("old.bin"), TextOf(OldImage()));
    arguments += " " + Quoted(FileInTest("old.bin"));
  }

  const ProgramOutput run = Companion(arguments);

  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.lines, c.lines);
  EXPECT_EQ(Received(), ReadRequests(c.eeprom));
}

std::vector<VerifyCase> VerifyCases() {
  Words one_off = ExpectedWords();
  one_off[10] = 0x1234;
  const Words old = WordsOfImage(OldImage().data());
  return {
      {"OneWordDiffers",
       one_off,
       false,
       1,
       {DiffersCause(ExpectedWords(), one_off),
        "DEVICE DIFFERS FROM THE IMAGE"}},
      {"FileMatches", old, true, 0, {"DEVICE MATCHES THE IMAGE"}},
      {"FileDiffers",
       ExpectedWords(),
       true,
       1,
       {DiffersCause(old, ExpectedWords()), "DEVICE DIFFERS FROM THE IMAGE"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Images, CompanionVerifyTest,
                         ::testing::ValuesIn(VerifyCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// --device: the path as `list` prints it, or one that is not there.

struct DeviceCase {
  std::string name;
  std::string arguments;
  long status;
  std::vector<std::string> lines;
  std::vector<Request> requests;
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class CompanionDeviceTest : public CompanionOnConverterTest,
                            public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(CompanionDeviceTest, TakesTheNamedConverterOnly) {
  const DeviceCase& c = GetParam();

  const ProgramOutput run = Companion(c.arguments);

  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.lines, c.lines);
  EXPECT_EQ(Received(), c.requests);
}

std::vector<DeviceCase> DeviceCases() {
  const std::string listed = " --device " + kConverterPath;
  const std::string missing = ConverterPath("lumoemu0002");
  return {
      {"VerifyListed",
       "verify" + listed,
       1,
       {DiffersCause(ExpectedWords(), FactoryWords()),
        "DEVICE DIFFERS FROM THE IMAGE"},
       ReadRequests(FactoryWords())},
      {"ProgramListed",
       "program --no-backup" + listed,
       0,
       {std::string(kReplugHint) + "0403:EC70", lumovar::kReprogrammed},
       RunRequests()},
      {"ProgramMissing",
       "program --device " + missing,
       1,
       {"lumovar710: no device '" + missing +
            "' is present ('lumovar710 list' shows the paths)",
        lumovar::kFailedToFind},
       {}},
  };
}

INSTANTIATE_TEST_SUITE_P(Paths, CompanionDeviceTest,
                         ::testing::ValuesIn(DeviceCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// `watch`, the production line, until Ctrl-C.

TEST_F(CompanionOnConverterTest, WatchProgramsTheConverterOnceUntilCtrlC) {
  const Words old = WordsOfImage(OldImage().data());
  ASSERT_TRUE(control_->Seed(old));
  const std::string log = FileInTest("line.csv");
  StartedProgram watch(Quoted(companion) + " watch --serials QV000001 --log " +
                       Quoted(log));

  // Its row comes after the run; then a few more passes, which must leave
  // the converter alone.
  ASSERT_TRUE(PollUntil(kWatchTimeoutMs, [&] {
    return LinesIn(ReadWholeFile(log)).size() == 2;
  }));
  Sleep(1500);
  ASSERT_TRUE(watch.PressCtrlC()) << "error " << GetLastError();
  const ProgramOutput run = watch.Finish(kWatchEndTimeoutMs);

  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[0],
            "lumovar710: watching for converters with the default identity "
            "(VID 0403, PID 6001); Ctrl-C ends");
  EXPECT_EQ(run.lines[1],
            "lumovar710: serial numbers from QV000001, counted in " +
                DataFile("serials\\QV.next"));
  EXPECT_EQ(run.lines[2].substr(kTimeLength),
            std::string("  lumoemu0001  unknown  FT5A1B2C -> QV000001  ") +
                lumovar::kReprogrammed);
  EXPECT_EQ(run.lines[3], "lumovar710: the line ends: 1 programmed, 0 failed");
  EXPECT_EQ(Received(),
            Then(Then(ReadRequests(old), ReadRequests(old)), RunRequests()));
  EXPECT_EQ(Eeprom(), ExpectedWords());
  EXPECT_EQ(ReadWholeFile(DataFile("serials\\QV.next")), "QV000002\n");
  const std::vector<std::string> rows = LinesIn(ReadWholeFile(log));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0],
            "time,place,chip kind,chip ID,old serial,new serial,outcome,cause");
  EXPECT_EQ(rows[1].substr(0, kTimeLength),
            run.lines[2].substr(0, kTimeLength));
  EXPECT_EQ(rows[1].substr(kTimeLength),
            std::string(",lumoemu0001,unknown,,FT5A1B2C,QV000001,") +
                lumovar::kReprogrammed + ",");
  const std::string backups = DataFile("backups");
  std::vector<std::string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(backups)) {
    saved.push_back(entry.path().string());
  }
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].ends_with("-FT5A1B2C.bin")) << saved[0];
  EXPECT_EQ(ReadWholeFile(saved[0]), TextOf(OldImage()));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: companion_on_converter_tests LUMOVAR710.EXE\n");
    return 2;
  }
  companion = argv[1];
  return RUN_ALL_TESTS();
}

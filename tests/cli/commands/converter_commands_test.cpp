// SPDX-License-Identifier: MIT
// The companion's commands on one converter, in process over a virtual bus:
// read on each chip, the backup before an erase and the restore that gives
// the old image back, files refused before anything is sent, the choice of
// one converter among three, and verify.
#include "converter_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "chip_profile.h"
#include "demo_converter.h"
#include "ft_e2_data.h"
#include "lumovar_image.h"
#include "support/companion_in_process.h"
#include "support/eeprom_words.h"
#include "support/file_kinds.h"
#include "support/image_checksum.h"
#include "support/reprogram_run.h"
#include "support/run_on_bus.h"
#include "support/usb_device_path.h"
#include "support/virtual_bus_fixture.h"

namespace {

using companion::DataHome;
using companion::Ran;
using companion::RunInProcess;
using reprogram_run::ExpectedWords;
using reprogram_run::FactoryWords;
using reprogram_run::Recorded;
using reprogram_run::Request;
using virtual_converter::ChipProfile;
using virtual_converter::Eeprom;
using virtual_converter::RequestKind;

// The three converter paths differ in the port alone. With all three plugged in and no --device
// given, `program` takes kFirst and lists the other two in this order, so tests that rely on the
// default choice plug their chip in here.
const std::string kFirst = ConverterPath("1-2");
const std::string kSecond = ConverterPath("1-4");
const std::string kThird = ConverterPath("1-5");
// Vendor 046d, on the port before kFirst's, so a choice by position alone would reach this device
// first.
const std::string kMouse = UsbDevicePath("vid_046d&pid_c077", "1-1");
// Another vendor's device whose path holds the chip vendor's "_0403".
const std::string kForeignWithPid0403 =
    UsbDevicePath("vid_1234&pid_0403", "1-6");

// Reads raw through stream buffer iterators, which skip no whitespace. The `{}` is the
// end-of-stream iterator. A file that cannot be opened gives an empty vector, so a comparison with
// a 128-byte image fails instead of crashing.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Replaces whatever the file held. The stream closes on return, so the bytes are out before the
// command under test opens the file.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& b) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(b.data()),
             static_cast<std::streamsize>(b.size()));
}

// A successful restore's last two lines: the replug request naming the
// identity the image holds (`ids`, "0403:6001"), then its outcome.
void ExpectRestoredAs(const Ran& ran, const std::string& ids) {
  // The assertion on the line count guards the index below: with fewer than two lines,
  // `lines.size() - 2` would wrap around. A failed ASSERT here leaves this helper but not the test
  // that called it.
  const auto lines = ran.Lines();
  ASSERT_GE(lines.size(), 2u) << ran.out << ran.err;
  EXPECT_EQ(lines[lines.size() - 2],
            "lumovar710: unplug the converter and plug it in again; it comes "
            "back as " +
                ids);
  EXPECT_EQ(ran.LastLine(), "DEVICE RESTORED");
}

// The backup's reads: the whole old image, twice.
std::vector<Request> OldImageReads() {
  std::vector<Request> reads;
  // The passes are whole: words 0 to 63, then 0 to 63 again, 128 requests in all. Reading each
  // word twice in a row would give the same count but fail the comparison, since the order is part
  // of what is checked.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::uint16_t i = 0; i < 64; ++i) {
      reads.push_back({RequestKind::ReadWord, i, 0});
    }
  }
  return reads;
}

// The file a command named on its line "lumovar710: backup of the old
// image: PATH".
std::string BackupNamed(const Ran& ran) {
  const std::string lead = "lumovar710: backup of the old image: ";
  for (const std::string& line : ran.Lines()) {
    // `rfind` with position 0 can match at the line's start alone, so this is a prefix test; what
    // follows the lead is the path.
    if (line.rfind(lead, 0) == 0) return line.substr(lead.size());
  }
  // Empty means that no backup was announced. Callers check the result before they trust the file
  // it names.
  return {};
}

// Ties the virtual bus to a data home of the test's own. A test plugs chips into `bus_`, runs a
// command in process, then looks at three things: what the command printed, the requests each chip
// recorded, and what its EEPROM and the backup directory hold afterwards.
class ConverterCommandTest : public VirtualBusTest {
 protected:
  // A chip fresh from Plug can be blank, as the blank EEPROM test relies on, so the factory image
  // is put in before any command runs. The returned pointer lets the test inspect the same chip
  // after the command has finished, or set up a fault on it beforehand.
  std::shared_ptr<virtual_converter::EmulatedFtChip> PlugFactory(
      const std::string& path, ChipProfile profile = ChipProfile::FT232BM) {
    auto chip = bus_.Plug(path, profile);
    chip->SetContents(virtual_converter::kDemoFactoryImage);
    return chip;
  }

  // Backups are expected below this directory, at `Backups()`. The tests also keep their own image
  // files here, directly under `path()`.
  DataHome home_;
};

// --- read -----------------------------------------------------------------

struct ReadCase {
  ChipProfile profile;
  // The kind as printed. It is coarser than the profile: two of the profiles below both show
  // "FT232R/FT245R".
  std::string kind;
  std::string chip_id;  // the line, or empty where there is none
};

// GoogleTest finds this by argument-dependent lookup and names the profile in its messages instead
// of dumping the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << virtual_converter::TraitsOf(c.profile).name;
}

class ReadOnChipTest : public ConverterCommandTest,
                       public ::testing::WithParamInterface<ReadCase> {};

// Checks both sides of a read: the lines shown to the user, and that the chip saw nothing but word
// reads and kept its contents.
TEST_P(ReadOnChipTest, ShowsTheImageAndTheChip) {
  const ReadCase& c = GetParam();
  const auto chip = PlugFactory(kFirst, c.profile);
  const Ran ran = RunInProcess({"read"});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_EQ(ran.err, "");
  // The newline in the searched text pins the end of the value, so a longer path that merely
  // begins with kFirst would not pass.
  EXPECT_NE(ran.out.find("Device          " + kFirst + "\n"),
            std::string::npos);
  EXPECT_NE(ran.out.find("Chip kind       " + c.kind + "\n"),
            std::string::npos);
  // The demo factory image's serial number and checksum, decoded.
  EXPECT_NE(ran.out.find("Product ID      0x6001\n"), std::string::npos);
  // The checksum's digits are left open here; the "(correct)" below is what says that the word
  // agrees with the rest of the image.
  EXPECT_NE(ran.out.find("Checksum        0x"), std::string::npos);
  EXPECT_NE(ran.out.find("(correct)"), std::string::npos) << ran.out;
  // For a chip without an ID this demands that no such line appears. For the others both sides are
  // the same search, and the check of the full line below decides.
  EXPECT_EQ(ran.out.find("Chip ID"),
            c.chip_id.empty() ? std::string::npos : ran.out.find("Chip ID"));
  if (!c.chip_id.empty()) {
    EXPECT_NE(ran.out.find(c.chip_id + "\n"), std::string::npos) << ran.out;
  }
  EXPECT_EQ(ran.LastLine(), "DEVICE READ");
  for (const Request& r : Recorded(*chip)) {
    EXPECT_EQ(r.kind, RequestKind::ReadWord);
  }
  EXPECT_EQ(chip->Contents(), virtual_converter::kDemoFactoryImage);
}

INSTANTIATE_TEST_SUITE_P(
    Chips, ReadOnChipTest,
    ::testing::Values(ReadCase{ChipProfile::FT232AM, "FT232AM", ""},
                      ReadCase{ChipProfile::FT232BM, "FT232BM", ""},
                      ReadCase{ChipProfile::FT232R, "FT232R/FT245R",
                               "Chip ID         0x9A3751C2 (words 0x43, 0x44)"},
                      ReadCase{
                          ChipProfile::CloneStoresNothing, "FT232R/FT245R",
                          "Chip ID         0x9A3751C2 (words 0x43, 0x44)"}),
    [](const auto& info) {
      // Named after the profile, not the printed kind: GoogleTest wants unique names without
      // punctuation, and "FT232R/FT245R" has a slash and belongs to two cases.
      std::string name = virtual_converter::TraitsOf(info.param.profile).name;
      return name;
    });

TEST_F(ConverterCommandTest, ReadOutputIsTheWholeImageOrNothing) {
  const auto chip = PlugFactory(kFirst);
  const std::string file = home_.path() + "/read.bin";
  Ran ran = RunInProcess({"read", "--output", file});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  // With --output the decoded listing is left out, and the outcome line is all that is printed.
  EXPECT_EQ(ran.out, "DEVICE READ\n");
  EXPECT_EQ(FileBytes(file),
            BytesOfWords(virtual_converter::kDemoFactoryImage));

  const std::string second = home_.path() + "/second.bin";
  // Requests are counted from 1 over the chip's whole life. The first `read` used up 64, so number
  // 70 is the second command's sixth read, which is word 5, the word its message names.
  chip->FailRequest(RequestKind::ReadWord, 64 + 6);  // the second read's
  ran = RunInProcess({"read", "--output", second});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out,
            "lumovar710: the converter rejected the read of word 5 (pipe "
            "stall)\nFAILED TO READ DEVICE\n");
  // A read that fails midway must leave no partial file that could later be taken for an image.
  EXPECT_FALSE(std::filesystem::exists(second));
}

// --- backup and restore ---------------------------------------------------

TEST_F(ConverterCommandTest, BackupThenRestoreGivesBackTheExactOldImage) {
  const auto chip = PlugFactory(kFirst, ChipProfile::FT232R);
  // Run without --no-backup, so the old image is saved as a side effect; the rest of the test
  // works from that file.
  const Ran programmed = RunInProcess({"program"});
  ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
  EXPECT_EQ(chip->Contents(), ExpectedWords());
  const std::string backup = BackupNamed(programmed);
  ASSERT_FALSE(backup.empty()) << programmed.out;
  EXPECT_EQ(backup.rfind(home_.Backups() + "/", 0), 0u) << backup;
  // Named by the old serial number.
  EXPECT_NE(backup.find("-A9C4E2F1.bin"), std::string::npos) << backup;
  EXPECT_EQ(FileBytes(backup),
            BytesOfWords(virtual_converter::kDemoFactoryImage));
  // The space after "PID" belongs to the expected line; an editor that trims it breaks the
  // comparison.
  EXPECT_EQ(programmed.LastLine(), "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ");

  // The path comes from the command's own output, just as a user would copy it, so the printed
  // name must be usable as it stands.
  const Ran restored = RunInProcess({"restore", backup});
  EXPECT_EQ(restored.status, 0) << restored.out << restored.err;
  EXPECT_EQ(chip->Contents(), virtual_converter::kDemoFactoryImage);
  ExpectRestoredAs(restored, "0403:6001");
  // The restore kept the image it replaced, too.
  const std::string second = BackupNamed(restored);
  // The image replaced this time is the one `program` wrote, so the second backup must hold the
  // run's words, not the factory's.
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(FileBytes(second), BytesOfWords(ExpectedWords()));
}

// The backup's reads come first; the erase only once the file is safe.
TEST_F(ConverterCommandTest,
       TheBackupIsReadBeforeTheRunAndItsFailureErasesNothing) {
  const auto chip = PlugFactory(kFirst);
  Ran ran = RunInProcess({"program"});
  ASSERT_EQ(ran.status, 0);
  // The full expected order: 128 backup reads, then the run as the chip sees it. Comparing the
  // whole list also catches an extra request between the two parts.
  std::vector<Request> expected = OldImageReads();
  const auto run = reprogram_run::SeenByChip(reprogram_run::RunRequests());
  expected.insert(expected.end(), run.begin(), run.end());
  EXPECT_EQ(Recorded(*chip), expected);

  const auto second = PlugFactory(kSecond);
  // The third read is word 2, in the first of the two passes, so the backup fails long before it
  // is complete.
  second->FailRequest(RequestKind::ReadWord, 3);
  ran = RunInProcess({"program", "--device", kSecond});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out,
            "lumovar710: the converter rejected the read of word 2 (pipe "
            "stall)\nFAILED TO READ DEVICE\n");
  // Any other kind of request here would mean that the erase or a write went ahead without a
  // backup.
  for (const Request& r : Recorded(*second)) {
    EXPECT_EQ(r.kind, RequestKind::ReadWord);
  }
  EXPECT_EQ(second->Contents(), virtual_converter::kDemoFactoryImage);
}

// A read that answers one word wrong, in either of the backup's two reads:
// the two disagree, so no backup is kept and nothing is erased.
struct ReadsDisagreeCase {
  const char* name;
  // The count fixes the word: (nth_read - 1) % 64. Read 10 is word 9 of the first pass, read 64 +
  // 10 is word 9 of the second, and read 128 is word 63 of the second. Keep `word` in step with
  // it.
  int nth_read;  // counted from the first of the 128
  int word;
  // Decides the order of the two values in the message, which gives the first pass's value before
  // the second's.
  bool first_is_wrong;
};

void PrintTo(const ReadsDisagreeCase& c, std::ostream* os) { *os << c.name; }

class ReadsDisagreeTest
    : public ConverterCommandTest,
      public ::testing::WithParamInterface<ReadsDisagreeCase> {};

// Runs both commands that take a backup through the same fault and expects the same message, the
// same requests and an untouched chip from each.
TEST_P(ReadsDisagreeTest, StopsBeforeTheEraseAndKeepsNoBackup) {
  const ReadsDisagreeCase& c = GetParam();
  const std::string image = home_.path() + "/good.bin";
  // A valid image, so that `restore` gets past its check of the file and reaches the backup reads,
  // where the fault waits.
  WriteBytes(image, BytesOfWords(ExpectedWords()));
  const std::uint16_t held = virtual_converter::kDemoFactoryImage[c.word];
  // Flipping one bit guarantees a value that differs from the held word, whatever that word is.
  const std::uint16_t wrong = held ^ 0x0100;
  char cause[160];
  std::snprintf(cause, sizeof cause,
                "lumovar710: the two reads of the old image differ at word %d "
                "(0x%04x, then 0x%04x): ",
                c.word, c.first_is_wrong ? wrong : held,
                c.first_is_wrong ? held : wrong);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"program"},
        std::vector<std::string>{"restore", image}}) {
    SCOPED_TRACE(arguments[0]);
    // A new chip for each command: its read count starts again at 1, so `nth_read` means the same
    // in both rounds.
    const auto chip = PlugFactory(kFirst);
    chip->ReadOnceAs(c.nth_read, wrong);

    const Ran ran = RunInProcess(arguments);

    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "");
    ASSERT_EQ(ran.Lines().size(), 2u) << ran.out;
    // Only the start of the line is fixed, up to the colon after the two values; the advice behind
    // it may be reworded freely.
    EXPECT_EQ(ran.Lines()[0].rfind(cause, 0), 0u) << ran.out;
    EXPECT_EQ(ran.LastLine(), "FAILED TO READ DEVICE");
    // All 128 reads are expected even when the passes already differ at word 9: the comparison
    // comes after both are complete.
    EXPECT_EQ(Recorded(*chip), OldImageReads());
    EXPECT_EQ(chip->Contents(), virtual_converter::kDemoFactoryImage);
    // `is_empty` throws if the path does not exist, so this also requires that the backup
    // directory was made before the reads, and that nothing, not even a partial file, was left in
    // it.
    EXPECT_TRUE(std::filesystem::is_empty(home_.Backups()));
    // Frees the path for the next round's chip.
    bus_.Unplug(kFirst);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReadsDisagreeTest,
    ::testing::Values(ReadsDisagreeCase{"FirstReadOfWord9", 10, 9, true},
                      ReadsDisagreeCase{"SecondReadOfWord9", 64 + 10, 9, false},
                      ReadsDisagreeCase{"SecondReadOfTheChecksum", 128, 63,
                                        false}),
    [](const auto& info) { return std::string(info.param.name); });

// A blank EEPROM (every word 0xFFFF, its checksum wrong) is backed up all
// the same, under a name that says so; `restore` puts it back only when
// told to with --force, and then the chip comes back with its default
// identity, as it does with no valid image.
TEST_F(ConverterCommandTest, ABlankEepromsBackupIsRestoredOnlyWithForce) {
  const auto chip = bus_.Plug(kFirst);
  // A copy, taken before `program` overwrites the EEPROM; the backup and the forced restore are
  // both measured against it.
  const Eeprom blank = chip->Contents();
  ASSERT_EQ(blank[0], 0xFFFF);
  const Ran programmed = RunInProcess({"program"});
  ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
  const std::string backup = BackupNamed(programmed);
  // With no serial number to read, the name carries "1-2", the port in kFirst, where the factory
  // image's backup carries its serial.
  EXPECT_TRUE(backup.ends_with("-1-2-bad-checksum.bin")) << backup;
  EXPECT_EQ(FileBytes(backup), BytesOfWords(blank));
  // Drops the requests of `program`, so the check for an empty record below speaks of the refused
  // restore alone.
  chip->ClearRequests();

  Ran ran = RunInProcess({"restore", backup});
  // Status 2 goes with a refusal told on standard error, with standard output empty. The tests
  // that expect status 1 look for the failure on standard output instead.
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.out, "");
  // The checksum starts at 0xAAAA and, for each of the 63 words before it, is XORed with the word
  // and rotated left by one bit. A blank word gives 0xAAAA ^ 0xFFFF = 0x5555, which rotates back
  // to 0xAAAA, so that is the result for a blank image.
  EXPECT_EQ(ran.err, "lumovar710: '" + backup +
                         "': the checksum word is 0xFFFF, but the bytes before "
                         "it give 0xAAAA\n");
  EXPECT_TRUE(Recorded(*chip).empty());
  EXPECT_EQ(chip->Contents(), ExpectedWords());

  ran = RunInProcess({"restore", "--force", backup});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_EQ(chip->Contents(), blank);
  // The image's own ID words are 0xFFFF, yet the replug line must name the default identity the
  // chip falls back to.
  ExpectRestoredAs(ran, "0403:6001");
}

TEST_F(ConverterCommandTest, NoBackupSendsOnlyTheRun) {
  const auto chip = PlugFactory(kFirst);
  const Ran ran = RunInProcess({"program", "--no-backup"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(Recorded(*chip),
            reprogram_run::SeenByChip(reprogram_run::RunRequests()));
  // Not even an empty directory may appear when no backup was asked for.
  EXPECT_FALSE(std::filesystem::exists(home_.Backups()));
}

// Nothing is sent when the backups have nowhere to go. Root may write
// anywhere, so the directory is made impossible instead: a file stands
// where it would be.
TEST_F(ConverterCommandTest, AnUnwritableBackupDirectoryStopsBeforeAnyRequest) {
  const auto chip = PlugFactory(kFirst);
  // Makes the parent, so that an ordinary file can be put exactly where the backup directory
  // belongs.
  std::filesystem::create_directories(home_.path() + "/lumovar710");
  WriteBytes(home_.Backups(), {1});
  for (const char* command : {"program", "restore"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> arguments = {command};
    // `restore` needs a valid image as its argument; otherwise it could be refused for the file,
    // and the backup directory would go untested.
    if (std::string(command) == "restore") {
      const std::string image = home_.path() + "/good.bin";
      WriteBytes(image, BytesOfWords(ExpectedWords()));
      arguments.push_back(image);
    }
    const Ran ran = RunInProcess(arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err.rfind("lumovar710: backups cannot be kept: ", 0), 0u)
        << ran.err;
    // One newline in all: a single line of explanation, with no second message after it.
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1);
  }
  EXPECT_TRUE(Recorded(*chip).empty());
}

// --- restore keeps the converter reachable --------------------------------

// An image with IDs after which this tool could not find the converter again
// is refused before any request, with the IDs named; --force writes it.
struct IdentityCase {
  const char* name;
  std::uint16_t vendor_id;
  std::uint16_t product_id;
  // Whether a plain `restore` writes the image. If not, the test expects a refusal first and then
  // success with --force.
  bool accepted;
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class RestoreIdentityTest : public ConverterCommandTest,
                            public ::testing::WithParamInterface<IdentityCase> {
};

// Both kinds of case end in the same checks. An accepted image is written by the first run; a
// refused one must leave the chip untouched, and is then written by a second run with --force,
// whose result replaces `ran`.
TEST_P(RestoreIdentityTest, OnlyAnIdentityThisToolFindsAgainWithoutForce) {
  const IdentityCase& c = GetParam();
  const auto chip = PlugFactory(kFirst);
  TFtE2Data image("");
  ASSERT_TRUE(lumovar::LayOutImage(image));
  // Only the IDs depart from an image the tool lays out itself, so a refusal can be put down to
  // them.
  image.SetVendorId(c.vendor_id);
  image.SetProductId(c.product_id);
  const std::vector<std::uint8_t> bytes(image.Image, image.Image + 128);
  const std::string file = home_.path() + "/image.bin";
  WriteBytes(file, bytes);
  char ids[16];
  // Upper-case hex with leading zeros, as the replug line prints it: 0x0403 and 0xEC70 give
  // "0403:EC70".
  std::snprintf(ids, sizeof ids, "%04X:%04X", c.vendor_id, c.product_id);

  Ran ran = RunInProcess({"restore", file});
  if (!c.accepted) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "lumovar710: '%s' holds VID %04X PID %04X; after a restore "
                  "this tool could not find the converter again (--force "
                  "writes it anyway)\n",
                  file.c_str(), c.vendor_id, c.product_id);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, line);
    EXPECT_TRUE(Recorded(*chip).empty());
    EXPECT_EQ(chip->Contents(), virtual_converter::kDemoFactoryImage);
    ran = RunInProcess({"restore", "--force", file});
  }
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_EQ(BytesOfWords(chip->Contents()), bytes);
  ExpectRestoredAs(ran, ids);
}

// The refused cases show that both numbers count: 1234:6001 has a known product ID under another
// vendor, and 0403:6010 has the right vendor with another product.
INSTANTIATE_TEST_SUITE_P(
    Identities, RestoreIdentityTest,
    ::testing::Values(IdentityCase{"AllZero", 0x0000, 0x0000, false},
                      IdentityCase{"AnotherVendor", 0x1234, 0x6001, false},
                      IdentityCase{"AnotherChipFamily", 0x0403, 0x6010, false},
                      IdentityCase{"TheDefaultIdentity", 0x0403, 0x6001, true},
                      IdentityCase{"TheLumovarIdentity", 0x0403, 0xEC70, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- files refused --------------------------------------------------------

struct BadFileCase {
  const char* name;
  // A function, not the bytes themselves, so the image is built when the test runs, and null (no
  // file made) stays distinct from an empty vector (a file of 0 bytes).
  std::function<std::vector<std::uint8_t>()> bytes;  // null: no file
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BadFileTest : public ConverterCommandTest,
                    public ::testing::WithParamInterface<BadFileCase> {};

// Both commands check the file before they turn to the converter, so a good converter is plugged
// in and must see no request.
TEST_P(BadFileTest, IsRefusedWithNothingSent) {
  const auto chip = PlugFactory(kFirst);
  const std::string file = home_.path() + "/image.bin";
  if (GetParam().bytes) WriteBytes(file, GetParam().bytes());
  for (const char* command : {"restore", "verify"}) {
    SCOPED_TRACE(command);
    const Ran ran = RunInProcess({command, file});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err.rfind("lumovar710: ", 0), 0u) << ran.err;
    EXPECT_NE(ran.err.find("image.bin"), std::string::npos) << ran.err;
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
  }
  EXPECT_TRUE(Recorded(*chip).empty());
  // The refusal comes before the backup directory is made, not just before the first read.
  EXPECT_FALSE(std::filesystem::exists(home_.Backups()));
}

// The run's image as 128 bytes, the sound start from which each case below spoils one thing.
std::vector<std::uint8_t> Good() { return BytesOfWords(ExpectedWords()); }

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(BadFileCase{"Missing", nullptr},
                      BadFileCase{"Empty",
                                  [] { return std::vector<std::uint8_t>(); }},
                      BadFileCase{"OneByteShort",
                                  [] {
                                    auto b = Good();
                                    b.pop_back();
                                    return b;
                                  }},
                      BadFileCase{"OneByteLong",
                                  [] {
                                    auto b = Good();
                                    b.push_back(0);
                                    return b;
                                  }},
                      BadFileCase{"WrongChecksum",
                                  [] {
                                    auto b = Good();
                                    // Byte 126 is the low byte of the checksum word, so the words
                                    // before it stay intact and only the comparison fails.
                                    b[126] ^= 0x01;
                                    return b;
                                  }},
                      BadFileCase{"SerialOutsideTheImage",
                                  [] {
                                    auto b = Good();
                                    // Byte 18 is the serial number's pointer: the low seven bits
                                    // are the offset, here with the top bit set. Eighteen bytes
                                    // from 120 would end at 137, beyond the image's last byte,
                                    // 127.
                                    b[18] = 0x80 |
                                            120;  // 18 bytes from 120: past 128
                                    // Keep the checksum right, so only the
                                    // string is wrong.
                                    return WithChecksum(b);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// What is not a regular file is refused at once, as an image to read or as
// the file to write: nothing waits on a FIFO, nothing takes a device's
// place, and the converter gets no request.
class SpecialFileTest : public ConverterCommandTest,
                        public ::testing::WithParamInterface<Special> {};

TEST_P(SpecialFileTest, IsRefusedAtOnceWithNothingSent) {
  const auto chip = PlugFactory(kFirst);
  const std::string path = home_.path() + "/special";
  // Not every system lets a test make every kind, so such a case is skipped rather than failed.
  if (!MakeSpecial(GetParam(), path)) GTEST_SKIP() << "cannot be made here";
  // Taken before the commands and compared at the end: had `read --output` replaced the special
  // file with a regular one, the type would differ.
  const mode_t type = TypeAt(path);
  const WaitGuard guard;
  // `read` would write to the path, while the other two would read from it, so both directions are
  // covered.
  const std::vector<std::vector<std::string>> commands = {
      {"read", "--output", path}, {"restore", path}, {"verify", path}};
  for (const std::vector<std::string>& arguments : commands) {
    SCOPED_TRACE(arguments[0]);
    const Ran ran = RunInProcess(arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err.rfind("lumovar710: ", 0), 0u) << ran.err;
    EXPECT_NE(ran.err.find("'" + path + "'"), std::string::npos) << ran.err;
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
  }
  EXPECT_TRUE(Recorded(*chip).empty());
  EXPECT_EQ(TypeAt(path), type);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFileTest,
                         ::testing::Values(Special::Device, Special::Fifo,
                                           Special::Socket, Special::Folder,
                                           Special::LinkToDevice,
                                           Special::DanglingLink),
                         [](const auto& info) {
                           return std::string(NameOf(info.param));
                         });

// "-" is standard output: the raw bytes alone there, the outcome line on
// standard error, and no file named "-".
TEST_F(ConverterCommandTest, ReadOutputDashWritesTheBytesToStandardOutput) {
  PlugFactory(kFirst);
  const Ran ran = RunInProcess({"read", "--output", "-"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  // Compared byte for byte: one line of text mixed into standard output would spoil the image for
  // whatever the user pipes it into.
  EXPECT_EQ(std::vector<std::uint8_t>(ran.out.begin(), ran.out.end()),
            BytesOfWords(virtual_converter::kDemoFactoryImage));
  EXPECT_EQ(ran.err, "DEVICE READ\n");
  EXPECT_FALSE(std::filesystem::exists("-"));
}

// --- choosing one of three ------------------------------------------------

// A serial number as a supplier may have written it, a terminal's escape
// sequences and all, is shown with none of its controls.
TEST_F(ConverterCommandTest, ReadShowsAConvertersStringsWithoutControls) {
  TFtE2Data data("");
  ASSERT_TRUE(lumovar::LayOutImage(data, "\x1b]0;x\x07\x1b[2J\r"));
  data.SetProductId(kDefaultProductId);
  // The checksum covers the product ID's word, so it is computed again after the change; otherwise
  // the image would no longer be a valid one.
  data.UpdateChecksum();
  bus_.Plug(kFirst, ChipProfile::FT232BM)
      ->SetContents(WordsOfImage(data.Image));

  const Ran ran = RunInProcess({"read"});

  EXPECT_EQ(ran.status, 0) << ran.err;
  // Looks for any one of the three control characters the serial number contains, anywhere in the
  // output.
  EXPECT_EQ(ran.out.find_first_of("\x1b\x07\r"), std::string::npos);
  EXPECT_NE(ran.out.find("Serial number   \"\\u001b]0;x\\u0007\\u001b[2J"
                         "\\u000d\"\n"),
            std::string::npos)
      << ran.out;
}

TEST_F(ConverterCommandTest, DevicePicksTheNamedOneOfThree) {
  const auto first = PlugFactory(kFirst);
  const auto second = PlugFactory(kSecond);
  const auto third = PlugFactory(kThird);
  const Ran ran = RunInProcess({"program", "--no-backup", "--device", kSecond});
  EXPECT_EQ(ran.status, 0) << ran.out;
  // The "taking" line belongs to a choice made by the tool; with --device there is nothing to
  // announce.
  EXPECT_EQ(ran.out.find("taking"), std::string::npos);
  EXPECT_EQ(second->Contents(), ExpectedWords());
  for (const auto& untouched : {first, third}) {
    EXPECT_TRUE(Recorded(*untouched).empty());
    EXPECT_EQ(untouched->Contents(), virtual_converter::kDemoFactoryImage);
  }
}

TEST_F(ConverterCommandTest, WithoutADeviceProgramSaysWhichItTakes) {
  const auto first = PlugFactory(kFirst);
  PlugFactory(kSecond);
  PlugFactory(kThird);
  const Ran ran = RunInProcess({"program", "--no-backup"});
  EXPECT_EQ(ran.status, 0);
  // Must be the first line, so the user learns which converter is taken before reading anything
  // about the run.
  EXPECT_EQ(ran.Lines().front(),
            "lumovar710: taking " + kFirst +
                "; also of the default identity: " + kSecond + " " + kThird +
                " (choose one with --device)");
  EXPECT_EQ(first->Contents(), ExpectedWords());
}

struct NamedCase {
  const char* name;
  std::string device;
  // The status and both streams are compared in full, and the same values must hold for all four
  // commands.
  int status;
  std::string out;
  std::string err;
};

void PrintTo(const NamedCase& c, std::ostream* os) { *os << c.name; }

class NamedDeviceTest : public ConverterCommandTest,
                        public ::testing::WithParamInterface<NamedCase> {};

// A path that is no converter gets nothing, whatever the command, and no
// other device gets anything either.
TEST_P(NamedDeviceTest, OnlyAPresentConverterIsTouched) {
  const NamedCase& c = GetParam();
  // A real converter is plugged in beside the two foreign devices: a command that fell back to it
  // when the named path was unsuitable would show up in its requests. kThird is left out, so it
  // can serve as the absent path.
  const std::shared_ptr<virtual_converter::EmulatedFtChip> chips[] = {
      PlugFactory(kFirst), PlugFactory(kMouse),
      PlugFactory(kForeignWithPid0403)};
  const std::string image = home_.path() + "/image.bin";
  // A valid image, so `restore` can be refused only on account of the device.
  WriteBytes(image, BytesOfWords(virtual_converter::kDemoFactoryImage));
  const std::vector<std::string> commands[] = {
      {"read", "--device", c.device},
      {"program", "--device", c.device},
      {"verify", "--device", c.device},
      {"restore", image, "--device", c.device}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.front());
    const Ran ran = RunInProcess(command);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(ran.out, c.out);
    EXPECT_EQ(ran.err, c.err);
  }
  for (const auto& chip : chips) {
    EXPECT_TRUE(Recorded(*chip).empty());
    EXPECT_EQ(chip->Contents(), virtual_converter::kDemoFactoryImage);
  }
}

// A present device of another vendor is a refusal, status 2 on standard error. An absent path is a
// failed search, status 1 with the outcome line on standard output.
INSTANTIATE_TEST_SUITE_P(
    Paths, NamedDeviceTest,
    ::testing::Values(
        NamedCase{"NotAConverter", kMouse, 2, "",
                  "lumovar710: '" + kMouse +
                      "' is no converter of the chip vendor (VID 0403); "
                      "nothing was sent to it\n"},
        NamedCase{"ForeignVendorWithPid0403", kForeignWithPid0403, 2, "",
                  "lumovar710: '" + kForeignWithPid0403 +
                      "' is no converter of the chip vendor (VID 0403); "
                      "nothing was sent to it\n"},
        NamedCase{"NotPresent", kThird, 1,
                  "lumovar710: no device '" + kThird +
                      "' is present ('lumovar710 list' shows the paths)\n"
                      "FAILED TO FIND DEVICE\n",
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Without --device, restore falls back to a converter of the LUMOVAR710
// identity: 0403:EC70 as numbers, never a foreign EC70:0403 ahead of it.
TEST_F(ConverterCommandTest, RestoreTakesTheRealReprogrammedConverter) {
  // The IDs are swapped, and the port, 1-1, comes before the real converter's, so neither a loose
  // match on the digits nor the order of the ports may decide.
  const auto foreign = PlugFactory(UsbDevicePath("vid_ec70&pid_0403", "1-1"));
  const auto reprogrammed =
      PlugFactory(UsbDevicePath("vid_0403&pid_ec70", "1-2"));
  // Gives the chip the contents that fit its path, so the factory image checked at the end can
  // have come only from the restore.
  reprogrammed->SetContents(ExpectedWords());
  const std::string image = home_.path() + "/image.bin";
  WriteBytes(image, BytesOfWords(virtual_converter::kDemoFactoryImage));
  const Ran ran = RunInProcess({"restore", image});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_EQ(ran.LastLine(), "DEVICE RESTORED");
  EXPECT_EQ(reprogrammed->Contents(), virtual_converter::kDemoFactoryImage);
  EXPECT_TRUE(Recorded(*foreign).empty());
  EXPECT_EQ(foreign->Contents(), virtual_converter::kDemoFactoryImage);
}

// --- verify ---------------------------------------------------------------

TEST_F(ConverterCommandTest, VerifyComparesWithoutWriting) {
  const auto chip = PlugFactory(kFirst);
  int differing = 0;
  for (std::size_t i = 0; i < 64; ++i) {
    // Counts the differing words from the two images themselves, so the expected message follows
    // if either image changes.
    differing += ExpectedWords()[i] != virtual_converter::kDemoFactoryImage[i];
  }
  // The message lists eight words and sums up the rest as "and N more"; with eight or fewer
  // differences that ending, checked below, would not be tested.
  ASSERT_GT(differing, 8);
  Ran ran = RunInProcess({"verify"});
  EXPECT_EQ(ran.status, 1);
  ASSERT_EQ(ran.Lines().size(), 2u) << ran.out;
  EXPECT_EQ(ran.Lines()[0].rfind("lumovar710: " + std::to_string(differing) +
                                     " words differ from the image: word ",
                                 0),
            0u)
      << ran.out;
  EXPECT_NE(ran.Lines()[0].find(" expected 0x"), std::string::npos);
  EXPECT_NE(
      ran.Lines()[0].find(", and " + std::to_string(differing - 8) + " more"),
      std::string::npos)
      << ran.out;
  EXPECT_EQ(ran.LastLine(), "DEVICE DIFFERS FROM THE IMAGE");

  const std::string factory = home_.path() + "/factory.bin";
  WriteBytes(factory, BytesOfWords(virtual_converter::kDemoFactoryImage));
  // With a file, `verify` compares against that file; without one, as above, against the image
  // `program` would write. The same chip thus differs in one case and matches in the other.
  ran = RunInProcess({"verify", factory});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_EQ(ran.out, "DEVICE MATCHES THE IMAGE\n");

  ASSERT_EQ(RunInProcess({"program", "--no-backup"}).status, 0);
  // Forgets the writes of `program`, so the loop below judges only what `verify` sent.
  chip->ClearRequests();
  ran = RunInProcess({"verify"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "DEVICE MATCHES THE IMAGE\n");
  for (const Request& r : Recorded(*chip)) {
    EXPECT_EQ(r.kind, RequestKind::ReadWord);
  }
}

TEST_F(ConverterCommandTest, VerifyCountsASingleDifferingWordInTheSingular) {
  const auto chip = PlugFactory(kFirst);
  auto words = ExpectedWords();
  // The checksum word is left as it was: recomputing it would make a second word differ and turn
  // the message plural.
  words[10] = 0x1234;
  chip->SetContents(words);
  char cause[128];
  // Expected comes first, then what was read, both with four lower-case hex digits. The whole
  // output is compared, so no ", and N more" may follow a single difference.
  std::snprintf(cause, sizeof cause,
                "lumovar710: 1 word differs from the image: word 10 expected "
                "0x%04x read 0x1234",
                ExpectedWords()[10]);

  const Ran ran = RunInProcess({"verify"});

  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, std::string(cause) + "\nDEVICE DIFFERS FROM THE IMAGE\n");
}

}  // namespace

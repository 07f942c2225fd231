// SPDX-License-Identifier: MIT
// The companion's `program` after a failed run: the cause on the line before
// the outcome, in words the user can act on, for each way a run fails. The
// outcome text stays the last line and the exit status stays 1. After a
// successful run that line asks for the replug instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "chip_profile.h"
#include "companion_lines.h"
#include "demo_converter.h"
#include "exit_status.h"
#include "support/companion_in_process.h"
#include "support/fake_host.h"
#include "support/reprogram_run.h"
#include "support/run_on_bus.h"
#include "support/usb_device_path.h"
#include "usb_host.h"
#include "virtual_bus.h"
#include "win32_api.h"

namespace {

using usbhost::Status;
using virtual_converter::EmulatedFtChip;
using virtual_converter::RequestKind;
using virtual_converter::VirtualBus;

// Spelled by the same function the companion offers for it, so the rows below only check that the
// line is shown where it belongs; the last test of this file pins its words.
const std::string kReplug = cli::ReplugHint(0x0403, 0xEC70);

// The lambdas of the rows can name this path without capturing it because it has static storage.
const std::string kConverter = ConverterPath("1-1.4");

// "word N wrote <image word> read <value>", as the cause lists it.
std::string Differs(int word, std::uint16_t read) {
  // Room enough: a two-digit word number gives 32 characters and the terminating null, as in "word
  // 17 wrote 0x0000 read 0xffff". The hex digits come out in lower case, so word 2 read back as
  // 0x6001 shows as "wrote 0xec70 read 0x6001".
  char text[48];
  std::snprintf(text, sizeof text, "word %d wrote 0x%04x read 0x%04x", word,
                reprogram_run::ExpectedWords()[word], read);
  return text;
}

// "N words read back differently: ..." for words first..last read back as
// their image value AND 0x00F0.
std::string Anded(int first, int last) {
  // The count takes every word of the range as different, so the range may hold no word whose
  // image value lies wholly within 0x00F0: the mask would leave such a word as it was written.
  // Anded(1, 4) starts with "4 words".
  std::string text =
      std::to_string(last - first + 1) + " words read back differently: ";
  for (int word = first; word <= last; ++word) {
    if (word > first) text += ", ";
    text += Differs(word, reprogram_run::ExpectedWords()[word] & 0x00F0);
  }
  return text;
}

// A converter on a virtual bus, or a fake host that answers every open or
// transfer alike, set up to fail one way.
struct CauseCase {
  // Also the test's name in GoogleTest, so it must be unique and made of letters, digits and
  // underscores.
  std::string name;
  // Left null in the rows that use the fake host; a row must set one of the two, since the test
  // calls this one whenever the other is empty.
  std::function<void(VirtualBus&, EmulatedFtChip&)> on_bus;
  std::function<void(FakeHost&)> on_fake_host;  // used instead when set
  std::string cause;
  std::string outcome;
  // Rows leave this out to get the usual hint; nullptr stands for a session that has none, where a
  // denied open must be explained in other words.
  const char* hint = cli::kPermissionHint;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the bytes of the struct.
void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.name; }

// Fits a fault that needs the chip alone to the signature of on_bus. The fault is captured by copy
// because the returned function outlives the parameter.
std::function<void(VirtualBus&, EmulatedFtChip&)> Chip(
    std::function<void(EmulatedFtChip&)> fault) {
  return [fault](VirtualBus&, EmulatedFtChip& chip) { fault(chip); };
}

// The converter is still listed, so the run picks it and then fails at the open with this status,
// getting no connection to work on.
std::function<void(FakeHost&)> OpenAnswers(Status status) {
  return [status](FakeHost& host) {
    host.open_status = status;
    host.give_connection = false;
  };
}

// The open is left as the fake host has it, and each transfer ends with this status and 0 bytes
// moved. A run can then get no further than the erase, which is the step the rows using this
// expect to be blamed.
std::function<void(FakeHost&)> TransfersAnswer(Status status) {
  return [status](FakeHost& host) { host.transfer = {status, 0}; };
}

// Each row is a name, the fault on the bus or on the fake host, the cause without its "lumovar710:
// " prefix, and the outcome line. The test puts prefix and line ends around them.
std::vector<CauseCase> CauseCases() {
  const std::string open = "FAILED TO OPEN DEVICE";
  const std::string erase = "FAILED TO ERASE DEVICE";
  const std::string write = "FAILED TO WRITE DEVICE";
  // The cause lists at most eight words and counts the rest: of words 20 to 29, which the last row
  // spoils, 20 to 27 are spelled out and 28 and 29 become "and 2 more".
  std::string ten_differ = "10 words read back differently: ";
  for (int word = 20; word < 28; ++word) {
    ten_differ += (word > 20 ? ", " : "") + Differs(word, 0xFFFF);
  }
  ten_differ += ", and 2 more";
  return {
      {"NotFound",
       [](VirtualBus& bus, EmulatedFtChip&) { bus.Unplug(kConverter); },
       nullptr,
       "no converter with the default identity (VID 0403, PID 6001) is "
       "plugged in",
       "FAILED TO FIND DEVICE"},
      {"HeldByAnotherProgram",
       [](VirtualBus& bus, EmulatedFtChip&) { bus.HoldOpen(kConverter); },
       nullptr,
       "another program holds the converter open; close it and try again",
       open},
      {"PermissionDeniedWithTheHint", nullptr,
       OpenAnswers(Status::AccessDenied),
       "permission denied on the converter; install the udev rule (see "
       "README: Real converters on Linux), then unplug and replug it",
       open},
      {"AccessDeniedWhereThereIsNoHint", nullptr,
       OpenAnswers(Status::AccessDenied),
       "the converter refused to be opened; another program may hold its port",
       open, nullptr},
      {"GoneBeforeTheOpen", nullptr, OpenAnswers(Status::NotFound),
       "the converter went away before it could be opened", open},
      {"OpenFailedOtherwise", nullptr, OpenAnswers(Status::IoError),
       "the converter could not be opened (I/O error)", open},
      {"EraseRejected", Chip([](EmulatedFtChip& chip) {
         // The number picks which request of that kind fails, counted from 1; a run sends one
         // erase before its writes.
         chip.FailRequest(RequestKind::Erase, 1);
       }),
       nullptr, "the converter rejected the erase (pipe stall)", erase},
      {"EraseTimedOut", nullptr, TransfersAnswer(Status::Timeout),
       "the converter stopped answering at the erase (timed out)", erase},
      {"EraseFailedInTheHost", nullptr, TransfersAnswer(Status::IoError),
       "the converter rejected the erase (I/O error)", erase},
      {"WriteRejected", Chip([](EmulatedFtChip& chip) {
         // Words are written from 0 upwards, so the 18th write is that of word 17.
         chip.FailRequest(RequestKind::WriteWord, 18);
       }),
       nullptr, "the converter rejected the write of word 17 (pipe stall)",
       write},
      {"TwoWritesRejected", Chip([](EmulatedFtChip& chip) {
         // A rejected write does not end the run: the 31st write is reached and rejected too. The
         // cause names the first rejected word and only counts the later one.
         chip.FailRequest(RequestKind::WriteWord, 18);
         chip.FailRequest(RequestKind::WriteWord, 31);
       }),
       nullptr,
       "the converter rejected the write of word 17 and 1 more (pipe stall)",
       write},
      {"SilentFromTheWriteOfWord40",
       [](VirtualBus& bus, EmulatedFtChip&) {
         // The steps let through are the erase and the writes of words 0 to 39. The number given
         // is that of the first transfer left unanswered, hence the 1 added: it belongs to the
         // write of word 40.
         bus.NeverAnswer(kConverter, reprogram_run::TransfersThrough(
                                         reprogram_run::kThroughErase + 40) +
                                         1);
       },
       nullptr,
       "the converter stopped answering at the write of word 40 (timed out)",
       write},
      {"SilentFromTheReadBackOfWord3",
       [](VirtualBus& bus, EmulatedFtChip&) {
         // Here the erase, the writes and the read-backs of words 0 to 2 are answered. A failure
         // while reading back still ends in the outcome of a failed write.
         bus.NeverAnswer(kConverter, reprogram_run::TransfersThrough(
                                         reprogram_run::kThroughWrites + 3) +
                                         1);
       },
       nullptr,
       "the converter stopped answering at the read-back of word 3 (timed out)",
       write},
      {"UnpluggedDuringTheWrites",
       [](VirtualBus& bus, EmulatedFtChip&) {
         // The count is of transfers that still succeed, so nothing is added: 41 steps are the
         // erase and 40 writes, and the converter is gone when word 40 is due.
         bus.UnplugAfter(kConverter, reprogram_run::TransfersThrough(41));
       },
       nullptr,
       "the converter was unplugged during the run, at the write of word 40",
       write},
      {"ReadBackRejected", Chip([](EmulatedFtChip& chip) {
         // The sixth read is the read-back of word 5 because the test runs with --no-backup; reads
         // for a backup would come first and shift the count.
         chip.FailRequest(RequestKind::ReadWord, 6);
       }),
       nullptr, "the converter rejected the read-back of word 5 (pipe stall)",
       write},
      {"ThreeWordsReadBackDifferently", Chip([](EmulatedFtChip& chip) {
         // Three values with no pattern in common. One word at 0xFFFF must not pass for an erased
         // chip when the others read otherwise, so the cause is the bare list.
         chip.ReadBackAs(5, 0xFFFF);
         chip.ReadBackAs(6, 0x0000);
         chip.ReadBackAs(40, 0x1234);
       }),
       nullptr,
       "3 words read back differently: " + Differs(5, 0xFFFF) + ", " +
           Differs(6, 0x0000) + ", " + Differs(40, 0x1234),
       write},
      {"WritesDidNotTake", Chip([](EmulatedFtChip& chip) {
         chip.ReadBackAs(1, 0x0403);  // this one happens to be right
         // The words that differ hold what the factory image had there, which turns the bare list
         // into a cause of its own. Word 1 is the vendor ID, 0x0403 in both images, so it is not
         // counted: 2 words, not 3.
         chip.ReadBackAs(2, 0x6001);
         chip.ReadBackAs(3, 0x0400);
       }),
       nullptr,
       "the writes did not take: the converter still holds its old image "
       "(product ID 0x6001); 2 words read back differently: " +
           Differs(2, 0x6001) + ", " + Differs(3, 0x0400),
       write},
      {"OnlyBitsCleared", Chip([](EmulatedFtChip& chip) {
         // Masking the written value can clear bits but never set one: word 2, written as 0xEC70,
         // reads 0x0070. That no read-back has a bit its image word lacks is what this row offers
         // as the sign of such a chip.
         for (std::uint16_t word = 1; word <= 4; ++word) {
           chip.ReadBackAs(word, reprogram_run::ExpectedWords()[word] & 0x00F0);
         }
       }),
       nullptr,
       "the writes only cleared bits: each word reads as the AND of "
       "its old value and the new one, as on a flash-like clone; " +
           Anded(1, 4),
       write},
      {"ManyWordsReadBackDifferently", Chip([](EmulatedFtChip& chip) {
         // Ten words, two more than the cause lists, all reading as erased cells do; this row thus
         // checks both the diagnosis and the shortened list.
         for (std::uint16_t word = 20; word < 30; ++word) {
           chip.ReadBackAs(word, 0xFFFF);
         }
       }),
       nullptr,
       "the words read back erased (0xffff): the converter took the erase but "
       "not the writes; " +
           ten_differ,
       write},
  };
}

class ProgramCauseTest : public ::testing::TestWithParam<CauseCase> {};

TEST_P(ProgramCauseTest, SaysWhyBeforeTheOutcome) {
  const CauseCase& c = GetParam();
  VirtualBus bus;
  // Plugged for the fake host's rows as well, though their run never sees this bus; it keeps the
  // setup the same for both kinds of row.
  const auto chip = reprogram_run::PlugFactoryConverter(bus, kConverter);
  FakeHost fake;
  // The fake host must list a converter with the default identity, or the run would end at finding
  // the device and not reach the failing open or transfer.
  fake.paths = {kConverter};
  if (c.on_fake_host) {
    c.on_fake_host(fake);
  } else {
    c.on_bus(bus, *chip);
  }
  // The cast gives both arms of the conditional the common base type; two unrelated hosts would
  // not compile. Declared after bus and fake, the scoped host is destroyed before either of them.
  usbhost::ScopedHost installed(
      c.on_fake_host ? static_cast<usbhost::UsbHost&>(fake) : bus);

  // Without a backup the erase is the first request to the chip, which the transfer and request
  // counts in the rows rely on.
  const companion::Ran ran = companion::RunInProcess(
      {"program", "--no-backup"}, companion::TestSession(c.hint));
  EXPECT_EQ(ran.status, cli::kExitFailed);
  // The whole output is compared, so a further line between cause and outcome, or after the
  // outcome, fails the test as well.
  EXPECT_EQ(ran.out, "lumovar710: " + c.cause + "\n" + c.outcome + "\n");
  EXPECT_EQ(ran.err, "");
}

INSTANTIATE_TEST_SUITE_P(Causes, ProgramCauseTest,
                         ::testing::ValuesIn(CauseCases()),
                         [](const auto& info) { return info.param.name; });

// Converters as they come from the factory, each chip kind: those that can
// take the run are reprogrammed; each clone's cause says how its read-back
// went wrong.
struct ChipCase {
  // The profile also supplies the test's name, through its traits, so each may appear only once in
  // the table.
  virtual_converter::ChipProfile profile;
  // Only a prefix, because the causes of the clones go on to list the words that differ.
  std::string line_before;  // how it starts
  std::string outcome;
};

void PrintTo(const ChipCase& c, std::ostream* os) {
  *os << virtual_converter::TraitsOf(c.profile).name;
}

class ProgramOnChipTest : public ::testing::TestWithParam<ChipCase> {};

TEST_P(ProgramOnChipTest, SaysHowTheChipTookTheRun) {
  const ChipCase& c = GetParam();
  VirtualBus bus;
  // The chip needs known old contents: the clones' causes compare what is read back with what the
  // converter held before the run.
  bus.Plug(kConverter, c.profile)
      ->SetContents(virtual_converter::kDemoFactoryImage);
  usbhost::ScopedHost installed(bus);
  std::istringstream out(
      companion::RunInProcess({"program", "--no-backup"}).out);

  std::string line_before;
  std::string outcome;
  // getline keeps trailing spaces, so the outcome is compared with the space that ends "PID ".
  std::getline(out, line_before);
  std::getline(out, outcome);
  // A line shorter than the expected start is returned whole by substr and simply compares
  // unequal.
  EXPECT_EQ(line_before.substr(0, c.line_before.size()), c.line_before);
  EXPECT_EQ(outcome, c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Chips, ProgramOnChipTest,
    ::testing::Values(
        ChipCase{virtual_converter::ChipProfile::FT232AM, kReplug,
                 "DEVICE REPROGRAMMED WITH LUMOVAR710 PID "},
        ChipCase{virtual_converter::ChipProfile::FT232BM, kReplug,
                 "DEVICE REPROGRAMMED WITH LUMOVAR710 PID "},
        ChipCase{virtual_converter::ChipProfile::FT232R, kReplug,
                 "DEVICE REPROGRAMMED WITH LUMOVAR710 PID "},
        ChipCase{virtual_converter::ChipProfile::CloneCommitsAtOnce, kReplug,
                 "DEVICE REPROGRAMMED WITH LUMOVAR710 PID "},
        ChipCase{virtual_converter::ChipProfile::CloneStoresNothing,
                 "lumovar710: the writes did not take: the converter still "
                 "holds its old image (product ID 0x6001)",
                 "FAILED TO WRITE DEVICE"},
        ChipCase{virtual_converter::ChipProfile::CloneStoresAnd,
                 "lumovar710: the writes only cleared bits: each word reads "
                 "as the AND of its old value and the new one, as on a "
                 "flash-like clone",
                 "FAILED TO WRITE DEVICE"}),
    [](const auto& info) {
      return std::string(virtual_converter::TraitsOf(info.param.profile).name);
    });

// A denial left over from before the run is no cause: the run itself must
// have been refused.
TEST(ProgramCauseHistoryTest, AnEarlierDenialIsNotTheCauseOfThisRun) {
  VirtualBus empty;
  usbhost::ScopedHost installed(empty);
  // Set after the host is installed and right before the run, so that the stale code is still
  // there if the companion should look at it.
  SetLastError(ERROR_ACCESS_DENIED);
  const companion::Ran ran =
      companion::RunInProcess({"program", "--no-backup"});
  EXPECT_EQ(ran.status, cli::kExitFailed);
  EXPECT_EQ(ran.out,
            "lumovar710: no converter with the default identity (VID 0403, "
            "PID 6001) is plugged in\nFAILED TO FIND DEVICE\n");
}

// A run that succeeds needs no cause, but the user must replug the converter
// before it shows its new identity: that comes on the line before the
// outcome, which stays the last line.
TEST(ProgramCauseHistoryTest, ASuccessfulRunAsksForTheReplugBeforeItsOutcome) {
  VirtualBus bus;
  reprogram_run::PlugFactoryConverter(bus, kConverter);
  usbhost::ScopedHost installed(bus);
  const companion::Ran ran =
      companion::RunInProcess({"program", "--no-backup"});
  EXPECT_EQ(ran.status, cli::kExitOk);
  // Written out in full rather than through kReplug, so that a change to the hint's words shows up
  // here.
  EXPECT_EQ(ran.out,
            "lumovar710: unplug the converter and plug it in again; it comes "
            "back as 0403:EC70\n"
            "DEVICE REPROGRAMMED WITH LUMOVAR710 PID \n");
}

}  // namespace

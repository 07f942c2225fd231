// SPDX-License-Identifier: MIT
// The companion, lumovar710.exe, as a user runs it under Wine on the
// emulated converter: Wine's SetupAPI finds the converter's interface,
// CreateFileA opens it and DeviceIoControl carries the vendor driver's
// requests to the emulated chip. Each case checks the outcome line, the
// exit code, the cause line, the requests the chip received and what its
// EEPROM holds afterwards. A converter held open by another program is not
// here: Wine ignores the share mode and a driver's refusal of a second open,
// so that case is tested on Linux only (tests/umockdev/).
//
//   companion_on_converter_tests LUMOVAR710.EXE [GoogleTest flags]
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "converter_control_client.h"
#include "converter_presence.h"
#include "program_output.h"
#include "run_report.h"
#include "support/lumovar_expected_image.h"

namespace {

using emulated_converter::Control;
using emulated_converter::WaitUntilFound;
using emulated_converter::Words;

std::string companion;  // the program under test, from the command line

constexpr DWORD kDriverTimeoutMs = 10000;
constexpr DWORD kPlugTimeoutMs = 5000;
constexpr char kNotFoundCause[] =
    "lumovar710: no converter with the default identity (VID 0403, PID 6001) "
    "is plugged in";

// What a converter holds before anyone reprograms it: neither the image nor
// erased words, so a step that did not happen shows.
Words FactoryWords() {
  Words words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = static_cast<std::uint16_t>(0x4000 + i);
  }
  return words;
}

Words ExpectedWords() {
  const Bytes image = ExpectedImage();
  Words words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = WordAt(image.data(), static_cast<int>(i));
  }
  return words;
}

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

// The requests of a whole good run, or of its first `count`.
std::vector<Request> RunRequests(std::size_t count = 129) {
  const Words image = ExpectedWords();
  std::vector<Request> requests = {{kConverterErase, 0, 0, false}};
  for (unsigned i = 0; i < image.size(); ++i) {
    requests.push_back({kConverterWrite, i, image[i], false});
  }
  for (unsigned i = 0; i < image.size(); ++i) {
    requests.push_back({kConverterRead, i, image[i], false});
  }
  requests.resize(count);
  return requests;
}

std::vector<Request> Rejecting(std::vector<Request> requests,
                               std::size_t index) {
  requests[index].rejected = true;
  return requests;
}

class CompanionOnConverterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { control_ = new Control(kDriverTimeoutMs); }
  static void TearDownTestSuite() { delete control_; }

  void SetUp() override {
    ASSERT_TRUE(control_->ok()) << "the emulated converter is not installed";
    ASSERT_TRUE(control_->Seed(FactoryWords()));
    Plug(true);
  }

  void Plug(bool converter, unsigned others = 0) {
    ASSERT_TRUE(control_->SetPresence(converter, others));
    ASSERT_TRUE(WaitUntilFound(converter, kPlugTimeoutMs))
        << "plugged in: " << converter;
  }

  static ProgramOutput Companion(const std::string& arguments) {
    return RunProgram("\"" + companion + "\" " + arguments);
  }

  static std::vector<Request> Received() {
    const auto log = control_->Log();
    if (!log) return {{~0u, 0, 0, false}};
    std::vector<Request> requests;
    for (const ConverterRequest& r : *log) {
      requests.push_back({r.kind, r.word, r.value, r.rejected != 0});
    }
    return requests;
  }

  static Words Eeprom() { return control_->Dump().value_or(Words{}); }

  // A successful run: the replug hint, the outcome, the whole conversation
  // and the new image in the chip.
  static void ExpectReprogrammed(const ProgramOutput& run) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.CauseLine(),
              "lumovar710: unplug the converter and plug it in again; it "
              "comes back as 0403:EC70");
    EXPECT_EQ(run.LastLine(), lumovar::kReprogrammed);
    EXPECT_EQ(Received(), RunRequests());
    EXPECT_EQ(Eeprom(), ExpectedWords());
  }

  static Control* control_;
};

Control* CompanionOnConverterTest::control_ = nullptr;

TEST_F(CompanionOnConverterTest, ProgramWritesAndVerifiesTheWholeImage) {
  const ProgramOutput run = Companion("program");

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
  const ProgramOutput run = Companion("program");

  ASSERT_EQ(list.lines.size(), CONVERTER_MAX_OTHERS + 1u);
  for (std::size_t i = 0; i < CONVERTER_MAX_OTHERS; ++i) {
    EXPECT_EQ(list.lines[i].rfind("  \\\\?\\usb#vid_", 0), 0u) << i;
  }
  // The driver's hardware IDs carry no REV_, so the chip kind is unknown.
  EXPECT_EQ(list.lines.back(),
            "> \\\\?\\usb#vid_0403&pid_6001#lumoemu0001#"
            "{a5dcbf10-6530-11d2-901f-00c04fb951ed}  unknown");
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

  const ProgramOutput run = Companion("program");

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.LastLine(), c.outcome);
  EXPECT_EQ(run.CauseLine(), c.cause);
  EXPECT_EQ(Received(), c.requests);
  EXPECT_EQ(Eeprom(), c.eeprom_afterwards);
  ASSERT_TRUE(
      WaitUntilFound(c.next_run != lumovar::kFailedToFind, kPlugTimeoutMs));
  EXPECT_EQ(Companion("program").LastLine(), c.next_run);
}

INSTANTIATE_TEST_SUITE_P(Faults, CompanionFaultTest,
                         ::testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return info.param.name; });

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

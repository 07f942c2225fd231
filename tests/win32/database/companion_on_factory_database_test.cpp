// SPDX-License-Identifier: MIT
// The Windows companion on the factory database, under Wine: its ODBC calls
// go through Wine's odbc32 to the host's driver and a real PostgreSQL
// server, which with_factory_database.sh starts for the whole run and
// describes in the environment (connections for the owner, bench1 and a
// bench with a wrong password; PGPASSFILE). The converter is the emulated
// one of the other tests under Wine.
// The cases share the one database, each with a series of its own.
//
//   companion_on_factory_database_tests LUMOVAR710.EXE [GoogleTest flags]
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "converter_test_fixture.h"
#include "run_report.h"
#include "win32/bounded_wait.h"

namespace {

using namespace emulated_converter;

// Set by with_factory_database.sh; "" when the test runs without it.
std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Database(const char* connection) {
  return " --database " + Quoted(Setting(connection)) + " --odbc-driver " +
         Quoted(Setting("LUMOVAR_ODBC_DRIVER"));
}

// The image a run writes with `serial`: the expected one, its serial
// replaced and its checksum made right.
Words ExpectedWordsWith(const std::string& serial) {
  Bytes image = ExpectedImage();
  const Bytes first = DescriptorOf("QV000001");
  const Bytes other = DescriptorOf(serial.c_str());
  const auto at =
      std::search(image.begin(), image.end(), first.begin(), first.end());
  std::copy(other.begin(), other.end(), at);
  return WordsOfImage(WithChecksum(image).data());
}

// `lookup`'s runs: each a map of its "name: value" lines.
std::vector<std::map<std::string, std::string>> Runs(const ProgramOutput& run) {
  std::vector<std::map<std::string, std::string>> runs(1);
  for (const std::string& line : run.lines) {
    const std::size_t colon = line.find(": ");
    if (line.empty()) {
      runs.emplace_back();
    } else if (colon != std::string::npos) {
      runs.back()[line.substr(0, colon)] = line.substr(colon + 2);
    }
  }
  std::erase_if(runs, [](const auto& fields) { return fields.empty(); });
  return runs;
}

class FactoryDatabaseTest : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    ASSERT_NE(Setting("LUMOVAR_FACTORY_OWNER"), "")
        << "run under with_factory_database.sh";
  }

  // A watch that the database should end by itself at its start, once its
  // tries of 10 seconds are over.
  static ProgramOutput RefusedWatch(const std::string& arguments) {
    constexpr DWORD kRefusalTimeoutMs = 30000;
    StartedProgram watch(Quoted(companion) + " watch" + arguments);
    return watch.Finish(kRefusalTimeoutMs);
  }

  // The converter unplugged, then back with `words`. The watch looks every
  // half second: it must see the converter gone before it comes back.
  void Replug(const Words& words) {
    Plug(false);
    Sleep(2000);
    ASSERT_TRUE(control_->Seed(words));
    Plug(true);
  }

  StartedProgram StartWatch(const char* connection, const std::string& series,
                            const std::string& log) {
    return StartedProgram(Quoted(companion) + " watch" + Database(connection) +
                          " --series " + series + " --no-backup --log " +
                          Quoted(log));
  }

  static std::string SchemaLine() {
    return "lumovar710: the schema is at version 1; benches log in as members "
           "of lumovar_bench";
  }
};

// A second and third set-up on a database already at this version change
// nothing: the same line each time, and a series made before is still
// there.
TEST_F(FactoryDatabaseTest, SetupDatabaseAgainKeepsVersionOneAndTheData) {
  const std::string owner = Database("LUMOVAR_FACTORY_OWNER");
  const ProgramOutput series = Companion(
      "add-series --series KEPT --first KP0001 --last KP0009" + owner);
  ASSERT_EQ(series.status, 0) << series.LastLine();

  const ProgramOutput first = Companion("setup-database" + owner);
  const ProgramOutput second = Companion("setup-database" + owner);
  const ProgramOutput again = Companion(
      "add-series --series KEPT --first KP0001 --last KP0009" + owner);

  for (const ProgramOutput* run : {&first, &second}) {
    EXPECT_EQ(run->status, 0);
    EXPECT_EQ(run->lines, std::vector<std::string>{SchemaLine()});
  }
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(again.lines,
            std::vector<std::string>{"lumovar710: the database has a series "
                                     "'KEPT' already; it was left as it is"});
}

// A line the database refuses at its start ends at once, before the
// converter is opened: the cause, exit status 2, not a request sent.
struct Refusal {
  std::string name;
  const char* connection;  // the setting that names it
  std::string series;
  std::string cause_ends;  // the end of the cause line
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class FactoryRefusalTest : public FactoryDatabaseTest,
                           public ::testing::WithParamInterface<Refusal> {
 protected:
  // A series that is there, so that a row's cause is its own alone.
  static void SetUpTestSuite() {
    FactoryDatabaseTest::SetUpTestSuite();
    const ProgramOutput series =
        Companion("add-series --series OPEN --first QO000001 --last QO000009" +
                  Database("LUMOVAR_FACTORY_OWNER"));
    ASSERT_EQ(series.status, 0) << series.LastLine();
  }
};

TEST_P(FactoryRefusalTest, EndsAtTheStartWithTheChipUntouched) {
  const Refusal& r = GetParam();

  const ProgramOutput run = RefusedWatch(Database(r.connection) + " --series " +
                                         r.series + " --no-backup");

  EXPECT_EQ(run.status, 2);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0].rfind("lumovar710: the factory database", 0), 0u)
      << run.lines[0];
  EXPECT_TRUE(run.lines[0].ends_with(r.cause_ends)) << run.lines[0];
  EXPECT_EQ(control_->Log().value_or(std::vector<ConverterRequest>(1)).size(),
            0u);
  EXPECT_EQ(Eeprom(), FactoryWords());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FactoryRefusalTest,
    ::testing::Values(
        Refusal{"WrongPassword", "LUMOVAR_FACTORY_WRONG_PASSWORD", "OPEN",
                "password authentication failed for user \"bench2\""},
        Refusal{"UnknownSeries", "LUMOVAR_FACTORY_BENCH", "QW",
                "has no series 'QW'"}),
    [](const auto& info) { return info.param.name; });

// The line takes QV's numbers from the database: the converter plugged in
// at the start gets QV000001, and again with a factory image after a
// replug, QV000002; `lookup` shows each run once, and no third.
TEST_F(FactoryDatabaseTest, WatchNumbersEachConverterFromTheSeries) {
  const ProgramOutput series =
      Companion("add-series --series QV --first QV000001 --last QV000999" +
                Database("LUMOVAR_FACTORY_OWNER"));
  ASSERT_EQ(series.status, 0) << series.LastLine();
  ASSERT_TRUE(control_->Seed(WordsOfImage(OldImage().data())));
  const std::string log = FileInTest("line.csv");
  const auto rows = [&] { return LinesIn(ReadWholeFile(log)).size(); };

  StartedProgram watch = StartWatch("LUMOVAR_FACTORY_BENCH", "QV", log);

  ASSERT_TRUE(PollUntil(kWatchTimeoutMs, [&] { return rows() == 2; }));
  Replug(FactoryWords());
  const bool replugged_one_numbered =
      PollUntil(kWatchTimeoutMs, [&] { return rows() == 3; });
  ASSERT_TRUE(watch.PressCtrlC()) << "error " << GetLastError();
  const ProgramOutput run = watch.Finish(kWatchEndTimeoutMs);

  ASSERT_TRUE(replugged_one_numbered) << ::testing::PrintToString(run.lines);

  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 5u);
  EXPECT_EQ(run.lines[1],
            "lumovar710: serial numbers from QV000001, series 'QV' of the "
            "factory database");
  EXPECT_EQ(run.lines[2].substr(kTimeLength),
            std::string("  lumoemu0001  unknown  FT5A1B2C -> QV000001  ") +
                lumovar::kReprogrammed);
  EXPECT_EQ(run.lines[3].substr(kTimeLength),
            std::string("  lumoemu0001  unknown  - -> QV000002  ") +
                lumovar::kReprogrammed);
  EXPECT_EQ(run.lines[4], "lumovar710: the line ends: 2 programmed, 0 failed");
  EXPECT_EQ(Eeprom(), ExpectedWordsWith("QV000002"));

  const std::string bench = Database("LUMOVAR_FACTORY_BENCH");
  struct Expected {
    std::string serial;
    std::string old_serial;
  };
  for (const Expected& e :
       {Expected{"QV000001", "FT5A1B2C"}, Expected{"QV000002", ""}}) {
    const ProgramOutput lookup = Companion("lookup " + e.serial + bench);
    EXPECT_EQ(lookup.status, 0) << e.serial;
    const auto runs = Runs(lookup);
    ASSERT_EQ(runs.size(), 1u) << e.serial;
    const auto& fields = runs[0];
    EXPECT_EQ(fields.at("serial"), e.serial);
    EXPECT_EQ(fields.at("series"), "QV");
    EXPECT_EQ(fields.at("bench"), "bench1");
    EXPECT_EQ(fields.at("place"), "lumoemu0001");
    EXPECT_EQ(fields.at("chip kind"), "unknown");
    EXPECT_EQ(fields.count("old serial") ? fields.at("old serial") : "",
              e.old_serial);
    EXPECT_EQ(fields.at("outcome"), lumovar::kReprogrammed);
    EXPECT_EQ(fields.count("cause"), 0u);
  }
  const ProgramOutput third = Companion("lookup QV000003" + bench);
  EXPECT_EQ(third.status, 1);
  EXPECT_EQ(third.lines,
            std::vector<std::string>{"lumovar710: no run of 'QV000003' in the "
                                     "database"});
}

// Run by mixed_benches.sh while a Linux bench's watch takes from the same
// series at once: three converters here, one there, and the series gives
// each serial once, without a gap.
class MixedBenchesTest : public FactoryDatabaseTest {};

TEST_F(MixedBenchesTest, EachSerialOnceWithoutAGap) {
  const std::string series = Setting("LUMOVAR_MIXED_SERIES");
  ASSERT_NE(series, "") << "run under mixed_benches.sh";
  const std::string log = FileInTest("line.csv");
  const auto rows = [&] { return LinesIn(ReadWholeFile(log)).size(); };
  StartedProgram watch = StartWatch("LUMOVAR_FACTORY_BENCH", series, log);

  for (std::size_t converters = 1; converters <= 3; ++converters) {
    if (converters > 1) Replug(FactoryWords());
    ASSERT_TRUE(
        PollUntil(kWatchTimeoutMs, [&] { return rows() == 1 + converters; }));
  }
  ASSERT_TRUE(watch.PressCtrlC()) << "error " << GetLastError();
  const ProgramOutput run = watch.Finish(kWatchEndTimeoutMs);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.LastLine(),
            "lumovar710: the line ends: 3 programmed, 0 failed");

  const std::string bench = Database("LUMOVAR_FACTORY_BENCH");
  const auto serial = [](int n) {
    char text[16];
    std::snprintf(text, sizeof text, "MX%06d", n);
    return std::string(text);
  };
  // The Linux bench's one run may still be on its way.
  ASSERT_TRUE(PollUntil(kWatchTimeoutMs, [&] {
    return Companion("lookup " + serial(4) + bench).status == 0;
  }));
  std::map<std::string, int> runs_of_bench;
  for (int n = 1; n <= 4; ++n) {
    const auto runs = Runs(Companion("lookup " + serial(n) + bench));
    ASSERT_EQ(runs.size(), 1u) << serial(n);
    EXPECT_EQ(runs[0].at("outcome"), lumovar::kReprogrammed) << serial(n);
    ++runs_of_bench[runs[0].at("bench")];
  }
  EXPECT_EQ(runs_of_bench,
            (std::map<std::string, int>{{"bench1", 3}, {"bench3", 1}}));
  EXPECT_EQ(Companion("lookup " + serial(5) + bench).status, 1);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: companion_on_factory_database_tests LUMOVAR710.EXE\n");
    return 2;
  }
  companion = argv[1];
  return RUN_ALL_TESTS();
}

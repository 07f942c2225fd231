// SPDX-License-Identifier: MIT
// The production line on a factory database, on a real server and virtual
// buses: converters get the series' numbers, each run recorded; a refusal
// erases nothing and spends nothing; a cut connection, a killed server and
// a killed bench neither give a number twice nor lose a record; four
// benches at once share one series without a gap or a duplicate.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "demo_converter.h"
#include "killed_line.h"
#include "lumovar_image.h"
#include "production_line.h"
#include "string_table.h"
#include "support/companion_in_process.h"
#include "support/eeprom_words.h"
#include "support/factory_database.h"
#include "support/temp_directory.h"
#include "support/usb_device_path.h"
#include "support/virtual_bus_fixture.h"

namespace {

using cli::LineConverter;
using cli::ProductionLine;
using virtual_converter::EmulatedFtChip;

std::string SerialOn(const EmulatedFtChip& chip) {
  return StringInImage(ImageOfWords(chip.Contents()).data(), 2)
      .value_or("(none)");
}

// Polls `done` for up to ten seconds: what another process or thread does.
template <typename Done>
bool Eventually(Done done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class DatabaseLineTest : public VirtualBusTest {
 protected:
  DatabaseLineTest() {
    factory_.AddSeries("QV", "QV", 1, 999);
    conninfo_ = factory_.AddBench("bench1");
  }

  std::shared_ptr<EmulatedFtChip> PlugFactory(const std::string& place) {
    auto chip = bus_.Plug(ConverterPath(place.c_str()));
    chip->SetContents(virtual_converter::kDemoFactoryImage);
    return chip;
  }

  cli::Command Line(const std::string& series = "QV") const {
    return {.no_backup = true, .database = conninfo_, .series = series};
  }

  std::unique_ptr<ProductionLine> Start(const cli::Command& command,
                                        std::string& problem) {
    return ProductionLine::Start(command, problem, {},
                                 [this](const auto& s) { told_.push_back(s); });
  }

  std::string Runs(const char* what =
                       "serial || ' ' || coalesce(outcome, "
                       "'-')") {
    return factory_.server.Sql(std::string("SELECT string_agg(") + what +
                               ", ',' ORDER BY number) FROM lumovar.runs");
  }

  std::size_t JournalEntries() const {
    std::size_t entries = 0;
    const std::string folder = home_.path() + "/lumovar710/journal";
    if (!std::filesystem::exists(folder)) return 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      entries += entry.path().extension() == ".run";
    }
    return entries;
  }

  FactoryDatabase factory_;
  std::string conninfo_;
  companion::DataHome home_;
  std::vector<std::string> told_;
};

TEST_F(DatabaseLineTest, ConvertersGetTheSeriesNumbersAndEachRunIsRecorded) {
  std::string problem;
  auto line = Start(Line(), problem);
  ASSERT_TRUE(line) << problem;
  EXPECT_EQ(line->NextSerial(), "QV000001");
  const auto a = PlugFactory("1-1");
  const auto b = PlugFactory("1-2");
  std::vector<LineConverter> done = line->Pass(nullptr);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(SerialOn(*a), "QV000001");
  EXPECT_EQ(SerialOn(*b), "QV000002");
  for (const LineConverter& c : done) EXPECT_EQ(c.record_problem, "");
  EXPECT_EQ(Runs("serial || ' ' || bench || ' ' || place || ' ' || "
                 "chip_kind || ' ' || old_serial || ' ' || outcome"),
            std::string("QV000001 bench1 1-1 FT232BM A9C4E2F1 ") +
                lumovar::kReprogrammed +
                ",QV000002 bench1 1-2 FT232BM "
                "A9C4E2F1 " +
                lumovar::kReprogrammed);
  EXPECT_EQ(JournalEntries(), 0u);
  EXPECT_EQ(line->NextSerial(), "QV000003");
}

// Each way the database refuses a line: the cause, and not a word sent to
// the converter, nor a number spent.
struct Refusal {
  const char* name;
  const char* conninfo;  // "" for bench1's; "port" for a port nobody is on
  const char* series;
  const char* cause;             // a part of it
  bool at_start;                 // refused before the line starts
  const char* driver = nullptr;  // the ODBC driver's name, when not ours
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

// A server that takes connections on loopback and never says a word: the
// kernel completes each handshake, nobody reads.
class SilentListener {
 public:
  SilentListener() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 ||
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no silent listener");
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { close(fd_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int Port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

class DatabaseRefusalTest : public DatabaseLineTest,
                            public ::testing::WithParamInterface<Refusal> {
 protected:
  SilentListener silent_;

  std::string Conninfo() {
    const std::string which = GetParam().conninfo;
    if (which.empty()) return conninfo_;
    if (which == "wrong password") {
      factory_.server.Sql("CREATE ROLE wrong LOGIN PASSWORD 'right'");
      factory_.server.AddPassword("wrong", "not-right");
      return factory_.server.Conninfo("wrong");
    }
    if (which == "no rights") {
      factory_.server.Sql("CREATE ROLE stranger LOGIN PASSWORD 's'");
      factory_.server.AddPassword("stranger", "s");
      return factory_.server.Conninfo("stranger");
    }
    if (which == "silent") {
      return "host=127.0.0.1 port=" + std::to_string(silent_.Port()) +
             " user=bench1 dbname=factory sslmode=disable";
    }
    return "host=127.0.0.1 port=1 user=bench1 dbname=factory sslmode=disable";
  }
};

TEST_P(DatabaseRefusalTest, ErasesNothingAndSpendsNothing) {
  factory_.AddSeries("USED", "QU", 1, 1);
  factory_.server.Sql(
      "UPDATE lumovar.series SET next_number = 2 WHERE name "
      "= 'USED'");
  cli::Command command = Line(GetParam().series);
  command.database = Conninfo();
  if (GetParam().driver) command.odbc_driver = GetParam().driver;
  const auto chip = PlugFactory("1-1");
  std::string problem;
  auto line = Start(command, problem);
  if (GetParam().at_start) {
    ASSERT_FALSE(line);
  } else {
    ASSERT_TRUE(line) << problem;
    const std::vector<LineConverter> done = line->Pass(nullptr);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].outcome, "NOTHING ERASED");
    problem = done[0].cause;
    EXPECT_EQ(line->Halted(), problem);
  }
  EXPECT_NE(problem.find(GetParam().cause), std::string::npos) << problem;
  EXPECT_EQ(chip->Contents(), virtual_converter::kDemoFactoryImage);
  EXPECT_EQ(factory_.server.Sql("SELECT count(*) FROM lumovar.runs"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, DatabaseRefusalTest,
    ::testing::Values(
        Refusal{"UnknownSeries", "", "QW", "has no series 'QW'", true},
        Refusal{"UsedUpSeries", "", "USED", "is used up", false},
        Refusal{"NoRights", "no rights", "QV", "permission denied", true},
        Refusal{"WrongPassword", "wrong password", "QV",
                "password authentication failed", true},
        Refusal{"NoServer", "port", "QV", "did not answer within", true},
        // It takes the connection and never answers: each try ends at the
        // bench's own connect timeout.
        Refusal{"SilentServer", "silent", "QV", "timeout expired", true},
        Refusal{"NoSuchDriver", "", "QV", "cannot be loaded (--odbc-driver)",
                true, "No Such Driver"}),
    [](const auto& info) { return std::string(info.param.name); });

// With --keep-going the line goes on when the database gives no serial: the
// converter is left as it was and waits for its replug, as a failed one.
TEST_F(DatabaseLineTest, KeepGoingLeavesTheConverterAndWatchesOn) {
  factory_.AddSeries("USED", "QU", 1, 1);
  factory_.server.Sql(
      "UPDATE lumovar.series SET next_number = 2 WHERE name = 'USED'");
  cli::Command command = Line("USED");
  command.keep_going = true;
  std::string problem;
  auto line = Start(command, problem);
  ASSERT_TRUE(line) << problem;
  const auto chip = PlugFactory("1-1");
  const std::vector<LineConverter> done = line->Pass(nullptr);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].outcome, "NOTHING ERASED");
  EXPECT_NE(done[0].cause.find("is used up"), std::string::npos)
      << done[0].cause;
  EXPECT_EQ(line->Halted(), "");
  EXPECT_EQ(line->Failed(), 1);
  EXPECT_TRUE(line->Pass(nullptr).empty());
  EXPECT_EQ(chip->Contents(), virtual_converter::kDemoFactoryImage);
  command.database.clear();
  EXPECT_FALSE(Start(command, problem));
  EXPECT_EQ(problem, "--keep-going goes with --database");
}

// The bench's connection is cut while its take waits for the series (the
// owner holds its row): the take is asked again and gets one number.
TEST_F(DatabaseLineTest, AConnectionCutWhileTakingAsksAgainForTheSameRun) {
  std::string problem;
  auto line = Start(Line(), problem);
  ASSERT_TRUE(line) << problem;
  const auto chip = PlugFactory("1-1");
  // The owner holds the series' row until the test ends its session.
  auto holder = std::async(std::launch::async, [this] {
    try {
      factory_.server.Sql(
          "BEGIN; SELECT 1 FROM lumovar.series FOR UPDATE; SELECT "
          "pg_sleep(60); COMMIT");
    } catch (const std::runtime_error&) {
      // Its session was ended, as the test meant.
    }
  });
  const std::string holders =
      "FROM pg_stat_activity WHERE usename = 'owner' AND query LIKE "
      "'%pg_sleep(60)%' AND pid <> pg_backend_pid()";
  ASSERT_TRUE(Eventually([&] {
    return factory_.server.Sql("SELECT count(*) " + holders) != "0";
  }));
  auto pass =
      std::async(std::launch::async, [&] { return line->Pass(nullptr); });
  ASSERT_TRUE(Eventually([this] {
    return factory_.server.Sql(
               "SELECT count(*) FROM pg_stat_activity WHERE "
               "usename = 'bench1' AND wait_event_type = "
               "'Lock'") != "0";
  }));
  EXPECT_EQ(factory_.server.Sql("SELECT count(pg_terminate_backend(pid)) FROM "
                                "pg_stat_activity WHERE usename = 'bench1'"),
            "1");
  EXPECT_EQ(
      factory_.server.Sql("SELECT count(pg_terminate_backend(pid)) " + holders),
      "1");
  holder.get();
  const std::vector<LineConverter> done = pass.get();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].new_serial, "QV000001");
  EXPECT_EQ(SerialOn(*chip), "QV000001");
  EXPECT_EQ(Runs(), std::string("QV000001 ") + lumovar::kReprogrammed);
}

// The server is killed between two converters and comes back while the
// line asks for the second one's number: the line goes on, no number twice.
TEST_F(DatabaseLineTest, AServerKilledAndRestartedMidLineLosesNothing) {
  std::string problem;
  auto line = Start(Line(), problem);
  ASSERT_TRUE(line) << problem;
  PlugFactory("1-1");
  ASSERT_EQ(line->Pass(nullptr).size(), 1u);
  factory_.server.Kill();
  const auto second = PlugFactory("1-2");
  auto restart = std::async(std::launch::async, [this] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    factory_.server.Start();
  });
  const std::vector<LineConverter> done = line->Pass(nullptr);
  restart.get();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].new_serial, "QV000002") << done[0].cause;
  EXPECT_EQ(SerialOn(*second), "QV000002");
  EXPECT_EQ(Runs("serial"), "QV000001,QV000002");
  EXPECT_EQ(JournalEntries(), 0u);
}

// The server goes away while a converter is written: its record waits in
// the journal, the line says so, and the record is sent before the next
// converter's number is asked for.
TEST_F(DatabaseLineTest, ARecordTheServerCouldNotTakeWaitsInTheJournal) {
  std::string problem;
  auto line = Start(Line(), problem);
  ASSERT_TRUE(line) << problem;
  bus_.SetLatency(std::chrono::milliseconds(20));
  PlugFactory("1-1");
  auto pass =
      std::async(std::launch::async, [&] { return line->Pass(nullptr); });
  ASSERT_TRUE(Eventually([this] {
    return factory_.server.Sql("SELECT count(*) FROM lumovar.runs") == "1";
  }));
  factory_.server.Kill();
  const std::vector<LineConverter> done = pass.get();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].outcome, lumovar::kReprogrammed);
  EXPECT_NE(done[0].record_problem.find("QV000001 waits in the journal"),
            std::string::npos)
      << done[0].record_problem;
  EXPECT_EQ(JournalEntries(), 1u);

  factory_.server.Start();
  bus_.SetLatency(std::chrono::milliseconds(0));
  PlugFactory("1-2");
  ASSERT_EQ(line->Pass(nullptr).size(), 1u);
  EXPECT_EQ(JournalEntries(), 0u);
  EXPECT_EQ(Runs(), std::string("QV000001 ") + lumovar::kReprogrammed +
                        ",QV000002 " + lumovar::kReprogrammed);
}

// The bench is killed after its run took a number: the number is spent,
// and the next start sends the run's record from the journal.
TEST_F(DatabaseLineTest, ABenchKilledMidRunSpendsItsNumberAndSendsItsRecord) {
  const cli::Command command = Line();
  const KilledLine killed = KillLineOnceTaken(command, [this] {
    return factory_.server.Sql("SELECT count(*) FROM lumovar.runs") == "1";
  });
  ASSERT_TRUE(killed.taken) << "the child never took a number";
  EXPECT_TRUE(killed.killed) << "the run ended before the kill";
  EXPECT_EQ(JournalEntries(), 1u);

  std::string problem;
  auto line = Start(command, problem);
  ASSERT_TRUE(line) << problem;
  EXPECT_EQ(JournalEntries(), 0u);
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_NE(told_[0].find("(QV000001) was sent from the journal"),
            std::string::npos)
      << told_[0];
  const auto next = PlugFactory("1-2");
  ASSERT_EQ(line->Pass(nullptr).size(), 1u);
  EXPECT_EQ(SerialOn(*next), "QV000002");
  EXPECT_EQ(Runs(), std::string("QV000001 INTERRUPTED,QV000002 ") +
                        lumovar::kReprogrammed);
}

// Four benches, each a process with its own bus, folder and role, program
// converters at once from one series: every number once, contiguous, each
// converter holding the number its record names.
TEST_F(DatabaseLineTest, FourBenchesAtOnceShareOneSeriesWithoutGapsOrTwins) {
  constexpr int kBenches = 4;
  constexpr int kConverters = 6;
  std::vector<pid_t> children;
  std::vector<std::unique_ptr<TempDirectory>> folders;
  for (int bench = 1; bench <= kBenches; ++bench) {
    const std::string role = "bench" + std::to_string(bench);
    const std::string conninfo =
        bench == 1 ? conninfo_ : factory_.AddBench(role);
    folders.push_back(std::make_unique<TempDirectory>());
    const std::string folder_path = folders.back()->Path();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("XDG_DATA_HOME", folder_path.c_str(), 1);
      virtual_converter::VirtualBus bus;
      usbhost::ScopedHost installed(bus);
      std::string problem;
      auto line = ProductionLine::Start(
          {.no_backup = true, .database = conninfo, .series = "QV"}, problem);
      if (!line)
        std::fprintf(stderr, "%s: %s\n", role.c_str(), problem.c_str());
      int right = 0;
      for (int n = 0; line && n < kConverters; ++n) {
        const std::string path =
            ConverterPath(("1-" + std::to_string(n)).c_str());
        auto chip = bus.Plug(path);
        chip->SetContents(virtual_converter::kDemoFactoryImage);
        const std::vector<LineConverter> done = line->Pass(nullptr);
        right += done.size() == 1 && done[0].record_problem.empty() &&
                 SerialOn(*chip) == done[0].new_serial;
        bus.Unplug(path);
        line->Pass(nullptr);
      }
      _exit(right == kConverters ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string expected;
  for (int n = 1; n <= kBenches * kConverters; ++n) {
    char serial[16];
    std::snprintf(serial, sizeof serial, "QV%06d", n);
    expected += (expected.empty() ? "" : ",") + std::string(serial);
  }
  EXPECT_EQ(Runs("serial"), expected);
  EXPECT_EQ(factory_.server.Sql("SELECT count(DISTINCT bench) || ' ' || "
                                "count(*) FILTER (WHERE outcome IS NULL) FROM "
                                "lumovar.runs"),
            "4 0");
}

}  // namespace

// SPDX-License-Identifier: MIT
// The factory database's schema and functions on a real server: set up
// once however often and by however many at once; a bench that may take
// serials and record its runs and nothing else; one serial a run, however
// often it asks; numbers contiguous and never given twice; a record kept
// once, cut to its columns rather than refused.
#include "factory_calls.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "support/factory_database.h"
#include "support/process_run.h"

namespace {

using cli::OdbcConnection;

std::string RunId(int n) {
  char id[33];
  std::snprintf(id, sizeof id, "%032x", n);
  return id;
}

class FactoryCallsTest : public ::testing::Test {
 protected:
  FactoryCallsTest() { factory_.AddSeries("QV", "QV", 1, 3); }

  cli::TakenSerial Take(OdbcConnection& db, int run,
                        const std::string& series = "QV") {
    return cli::TakeSerial(db, series, RunId(run));
  }

  FactoryDatabase factory_;
};

TEST_F(FactoryCallsTest, TheSchemaIsSetUpOnceHoweverOftenAndByTwoAtOnce) {
  std::unique_ptr<OdbcConnection> owner = factory_.Connect("owner");
  const cli::SchemaVersions again = cli::SetUpSchema(*owner);
  ASSERT_FALSE(again.problem) << again.problem->message;
  EXPECT_EQ(again.before, again.after);
  // Two owners at once on a fresh database: both succeed, one does it.
  factory_.server.Sql("CREATE DATABASE second OWNER owner");
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const cli::DatabaseAddress address = cli::ParseDatabaseAddress(
          factory_.server.Conninfo("owner", "second"), cli::kDefaultOdbcDriver);
      cli::SqlProblem problem;
      auto db = OdbcConnection::Open(address.odbc, problem);
      _exit(db && !cli::SetUpSchema(*db).problem ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(factory_.server.Sql("SELECT string_agg(version::text, ',') FROM "
                                "lumovar.schema_version",
                                "second"),
            "1");
}

TEST_F(FactoryCallsTest,
       ARunAskingAgainGetsItsOwnSerialAndNumbersAreContiguous) {
  factory_.AddBench("bench1");
  std::unique_ptr<OdbcConnection> bench = factory_.Connect("bench1");
  EXPECT_EQ(Take(*bench, 1).serial, "QV000001");
  EXPECT_EQ(Take(*bench, 2).serial, "QV000002");
  // The answer to run 1 was lost: asking again gives it the same.
  EXPECT_EQ(Take(*bench, 1).serial, "QV000001");
  EXPECT_EQ(Take(*bench, 3).serial, "QV000003");
  const cli::TakenSerial used_up = Take(*bench, 4);
  ASSERT_TRUE(used_up.problem);
  EXPECT_EQ(used_up.problem->state, cli::kSeriesUsedUp);
  EXPECT_NE(used_up.problem->message.find("QV000003"), std::string::npos)
      << used_up.problem->message;
  EXPECT_EQ(factory_.server.Sql("SELECT string_agg(serial, ',' ORDER BY "
                                "number) FROM lumovar.runs"),
            "QV000001,QV000002,QV000003");
}

// Each way a take is refused, with the answer's state: none of them is
// asked again, and none spends a number.
struct Refusal {
  const char* name;
  const char* series;
  const char* role;  // a bench's, or one that is no bench
  int run;           // run 1 was taken by bench1
  const char* state;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

class TakeRefusalTest : public FactoryCallsTest,
                        public ::testing::WithParamInterface<Refusal> {};

TEST_P(TakeRefusalTest, IsAnAnswerAndSpendsNothing) {
  factory_.AddBench("bench1");
  factory_.AddBench("bench2");
  factory_.server.Sql("CREATE ROLE stranger LOGIN PASSWORD 's'");
  factory_.server.AddPassword("stranger", "s");
  std::unique_ptr<OdbcConnection> first = factory_.Connect("bench1");
  ASSERT_EQ(Take(*first, 1).serial, "QV000001");
  std::unique_ptr<OdbcConnection> db = factory_.Connect(GetParam().role);
  const cli::TakenSerial taken = Take(*db, GetParam().run, GetParam().series);
  ASSERT_TRUE(taken.problem) << taken.serial;
  EXPECT_EQ(taken.problem->state, GetParam().state) << taken.problem->message;
  EXPECT_EQ(factory_.server.Sql("SELECT count(*) FROM lumovar.runs"), "1");
  EXPECT_EQ(factory_.server.Sql("SELECT next_number FROM lumovar.series"), "2");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, TakeRefusalTest,
    ::testing::Values(
        Refusal{"UnknownSeries", "QW", "bench1", 2, cli::kNoSuchSeries},
        Refusal{"QuotedSeries", "QV'; DROP TABLE lumovar.runs; --", "bench1", 2,
                cli::kNoSuchSeries},
        Refusal{"AnotherBenchsRunId", "QV", "bench2", 1, cli::kOthersRun},
        Refusal{"ARoleThatIsNoBench", "QV", "stranger", 2, "42501"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a bench's role may not do, each tried with psql as the bench.
struct Forbidden {
  const char* name;
  const char* statement;
};

void PrintTo(const Forbidden& forbidden, std::ostream* out) {
  *out << forbidden.name;
}

class BenchRightsTest : public FactoryCallsTest,
                        public ::testing::WithParamInterface<Forbidden> {};

TEST_P(BenchRightsTest, TheRecordIsBeyondABenchsReach) {
  const std::string conninfo = factory_.AddBench("bench1");
  std::unique_ptr<OdbcConnection> bench = factory_.Connect("bench1");
  ASSERT_EQ(Take(*bench, 1).serial, "QV000001");
  const ProcessRun run =
      RunCommand(factory_.server.ClientCommandPrefix() +
                 PostgresServer::kBinaries + "psql -X -v ON_ERROR_STOP=1 -d '" +
                 conninfo + "' -c \"" + GetParam().statement + "\"");
  EXPECT_NE(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("permission denied"), std::string::npos) << run.out;
  EXPECT_EQ(factory_.server.Sql("SELECT serial || ' ' || bench FROM "
                                "lumovar.runs"),
            "QV000001 bench1");
  EXPECT_EQ(factory_.server.Sql("SELECT next_number FROM lumovar.series"), "2");
}

INSTANTIATE_TEST_SUITE_P(
    Statements, BenchRightsTest,
    ::testing::Values(
        Forbidden{"ReadTheRuns", "SELECT * FROM lumovar.runs"},
        Forbidden{"RewriteARun", "UPDATE lumovar.runs SET serial = 'QV000009'"},
        Forbidden{"DeleteARun", "DELETE FROM lumovar.runs"},
        Forbidden{"EmptyTheRuns", "TRUNCATE lumovar.runs"},
        Forbidden{"WindTheSeriesBack",
                  "UPDATE lumovar.series SET next_number = 1"},
        Forbidden{"AddASeries",
                  "INSERT INTO lumovar.series VALUES ('X', 'X', 1, 0, 9, 0)"},
        Forbidden{"PlantAFunction",
                  "CREATE FUNCTION lumovar.f() RETURNS int LANGUAGE sql AS "
                  "'SELECT 1'"}),
    [](const auto& info) { return std::string(info.param.name); });

cli::RunRecord Record(int run, const std::string& outcome) {
  cli::RunRecord record;
  record.run_id = RunId(run);
  record.place = "1-1.4";
  record.chip_kind = "FT232R";
  record.chip_id = "0x9A3751C2";
  record.old_serial = "A9C4E2F1";
  record.outcome = outcome;
  record.started_at = "2026-12-18T10:00:00+0100";
  record.finished_at = "2026-12-18T10:00:01+0100";
  return record;
}

TEST_F(FactoryCallsTest, ARecordIsKeptOnceAndOnlyByItsBench) {
  factory_.AddBench("bench1");
  factory_.AddBench("bench2");
  std::unique_ptr<OdbcConnection> bench = factory_.Connect("bench1");
  ASSERT_EQ(Take(*bench, 1).serial, "QV000001");
  std::string serial;
  ASSERT_FALSE(cli::RecordRun(*bench, Record(1, "DONE"), serial));
  EXPECT_EQ(serial, "QV000001");
  // A repeat (its answer lost) and a different second word change nothing.
  ASSERT_FALSE(cli::RecordRun(*bench, Record(1, "DONE"), serial));
  ASSERT_FALSE(cli::RecordRun(*bench, Record(1, "OTHER"), serial));
  std::unique_ptr<OdbcConnection> other = factory_.Connect("bench2");
  const auto refused = cli::RecordRun(*other, Record(1, "FORGED"), serial);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->state, cli::kOthersRun);
  // A run that never reached the database is known to be none of its.
  ASSERT_FALSE(cli::RecordRun(*bench, Record(7, "DONE"), serial));
  EXPECT_EQ(serial, "");
  EXPECT_EQ(factory_.server.Sql(
                "SELECT outcome || ' ' || finished_at AT TIME ZONE 'UTC' FROM "
                "lumovar.runs"),
            "DONE 2026-12-18 09:00:01");
}

// Text from outside (a converter's old serial, a cause quoting a path)
// arrives as it was, whatever it holds; what is longer than its column is
// cut, so that the record is kept rather than refused for ever.
TEST_F(FactoryCallsTest, HostileTextIsKeptAsItIsAndOversizedTextIsCut) {
  factory_.AddBench("bench1");
  std::unique_ptr<OdbcConnection> bench = factory_.Connect("bench1");
  ASSERT_EQ(Take(*bench, 1).serial, "QV000001");
  cli::RunRecord record = Record(1, "DONE");
  record.old_serial = "=HYPERLINK(\"x\");'); DROP TABLE lumovar.runs; --";
  record.place = std::string("1-1\n\t\\'\"?") + "\xC3\xA9";
  record.cause = std::string(5000, 'c');
  std::string serial;
  const auto problem = cli::RecordRun(*bench, record, serial);
  ASSERT_FALSE(problem) << problem->message;
  std::unique_ptr<OdbcConnection> owner = factory_.Connect("owner");
  const cli::SqlAnswer stored = owner->Run(
      "SELECT old_serial, place, length(cause)::text FROM lumovar.runs");
  ASSERT_FALSE(stored.problem);
  ASSERT_EQ(stored.rows.size(), 1u);
  EXPECT_EQ(stored.rows[0][0], record.old_serial);
  EXPECT_EQ(stored.rows[0][1], record.place);
  EXPECT_EQ(stored.rows[0][2], "2048");
  const cli::Lookup found = cli::LookUp(*bench, "QV000001' OR '1'='1");
  ASSERT_FALSE(found.problem);
  EXPECT_TRUE(found.rows.empty());
}

// A bench's role name is an identifier, which no parameter can carry: the
// server quotes it, so a name of quotes and semicolons is one role of that
// very name, a bench, and nothing else happens.
TEST_F(FactoryCallsTest, ABenchNameOfQuotesAndSemicolonsIsJustAName) {
  const std::string name = "b\"; DROP SCHEMA lumovar CASCADE; --'";
  std::unique_ptr<OdbcConnection> owner = factory_.Connect("owner");
  const auto problem = cli::AddBench(*owner, name);
  ASSERT_FALSE(problem) << problem->message;
  EXPECT_EQ(factory_.server.Sql(
                "SELECT count(*) FROM pg_auth_members m JOIN pg_roles r ON "
                "r.oid = m.member JOIN pg_roles g ON g.oid = m.roleid WHERE "
                "g.rolname = 'lumovar_bench' AND r.rolname = "
                "'b\"; DROP SCHEMA lumovar CASCADE; --'''"),
            "1");
  EXPECT_EQ(factory_.server.Sql("SELECT count(*) FROM lumovar.series"), "1");
}

TEST_F(FactoryCallsTest, ALookupFindsASerialOrAChipIdWithWhatItHeldBefore) {
  factory_.AddBench("bench1");
  std::unique_ptr<OdbcConnection> bench = factory_.Connect("bench1");
  ASSERT_EQ(Take(*bench, 1).serial, "QV000001");
  std::string serial;
  ASSERT_FALSE(cli::RecordRun(*bench, Record(1, "DONE"), serial));
  for (const char* text : {"QV000001", "0x9a3751c2"}) {
    const cli::Lookup found = cli::LookUp(*bench, text);
    ASSERT_FALSE(found.problem) << found.problem->message;
    ASSERT_EQ(found.rows.size(), 1u) << text;
    const cli::SqlRow& row = found.rows[0];
    ASSERT_EQ(row.size(), found.columns.size());
    EXPECT_EQ(row[0], "QV000001");
    EXPECT_EQ(row[2], "bench1");
    EXPECT_EQ(row[3], "1-1.4");
    EXPECT_EQ(row[6], "A9C4E2F1");
    EXPECT_EQ(row[7], "DONE");
  }
}

}  // namespace

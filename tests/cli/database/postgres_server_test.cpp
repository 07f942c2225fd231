// SPDX-License-Identifier: MIT
// The throwaway PostgreSQL server the database's tests stand on: reached
// through its password file, refusing a wrong or missing password for real,
// keeping what was committed through a kill and a start, and leaving nothing
// behind.
#include "support/postgres_server.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/process_run.h"

namespace {

// psql as a client of the server's, with the server's password file.
ProcessRun Psql(const PostgresServer &server, const std::string &role,
                const std::string &query) {
  return RunCommand(server.ClientCommandPrefix() + PostgresServer::kBinaries +
                    "psql -X -At -d '" + server.Conninfo(role) + "' -c '" +
                    query + "'");
}

// A process that ended and was reaped, or whose zombie only waits for it.
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  return !(stat >> pid_field >> name >> state) || state == "Z";
}

TEST(PostgresServer, AnswersTheOwnerThroughItsPasswordFile) {
  PostgresServer server;
  const ProcessRun run =
      Psql(server, "owner", "select current_user, current_database()");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "owner|factory\n");
  EXPECT_EQ(server.Sql("select 1"), "1");
  EXPECT_THROW(server.Sql("select * from no_such_table"), std::runtime_error);
}

TEST(PostgresServer, RefusesAWrongOrMissingPassword) {
  PostgresServer server;
  server.Sql(
      "CREATE ROLE bench_right LOGIN PASSWORD 'right';"
      "CREATE ROLE bench_wrong LOGIN PASSWORD 'right';"
      "CREATE ROLE bench_none LOGIN PASSWORD 'right'");
  server.AddPassword("bench_right", "right");
  server.AddPassword("bench_wrong", "wrong");
  const struct {
    const char *role;
    int status;          // psql's: 2 when it could not connect
    const char *output;  // a part of it
  } cases[] = {
      {"bench_right", 0, "bench_right"},
      {"bench_wrong", 2, "password authentication failed"},
      {"bench_none", 2, "no password supplied"},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.role);
    const ProcessRun run = Psql(server, row.role, "select current_user");
    EXPECT_EQ(run.status, row.status) << run.out;
    EXPECT_NE(run.out.find(row.output), std::string::npos) << run.out;
  }
}

TEST(PostgresServer, KeepsCommittedDataThroughAKillAndAStart) {
  PostgresServer server;
  server.Sql(
      "CREATE TABLE serials (n integer); INSERT INTO serials VALUES (7)");
  const pid_t postmaster = server.PostmasterPid();
  ASSERT_GT(postmaster, 0);
  server.Kill();
  EXPECT_TRUE(Gone(postmaster));
  EXPECT_NE(Psql(server, "owner", "select 1").status, 0);
  server.Start();
  EXPECT_EQ(server.Sql("SELECT n FROM serials"), "7");
}

// Whether the server runs at its end or was killed and never started again.
TEST(PostgresServer, LeavesNoProcessAndNoFolderRunningOrKilled) {
  for (const bool killed : {false, true}) {
    std::string folder;
    pid_t postmaster = -1;
    {
      PostgresServer server;
      folder = server.Folder();
      postmaster = server.PostmasterPid();
      ASSERT_GT(postmaster, 0);
      if (killed) server.Kill();
    }
    EXPECT_TRUE(Gone(postmaster)) << "killed: " << killed;
    EXPECT_FALSE(std::filesystem::exists(folder)) << "killed: " << killed;
  }
}

}  // namespace

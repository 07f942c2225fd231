// SPDX-License-Identifier: MIT
// A factory database on a throwaway server: its schema set up by the
// companion's own set-up, a series, and bench roles whose passwords are in
// the server's password file, which the companion's driver reads as any
// PostgreSQL client does (PGPASSFILE, set for the test).
#pragma once

#include <memory>
#include <string>

#include "database_address.h"
#include "factory_calls.h"
#include "odbc_connection.h"
#include "support/postgres_server.h"
#include "support/scoped_variable.h"

class FactoryDatabase {
 public:
  // `synced` as PostgresServer takes it.
  explicit FactoryDatabase(bool synced = false) : server(synced) {
    std::unique_ptr<cli::OdbcConnection> owner =
        Connect(PostgresServer::kOwner);
    const cli::SchemaVersions versions = cli::SetUpSchema(*owner);
    if (versions.problem) {
      throw std::runtime_error("set-up: " + versions.problem->message);
    }
  }

  // A new series of the test's choosing, as the owner makes it.
  void AddSeries(const std::string& name, const std::string& prefix, int first,
                 int last, int width = 6) {
    server.Sql(
        "INSERT INTO lumovar.series (name, prefix, width, "
        "first_number, last_number, next_number) VALUES ('" +
        name + "', '" + prefix + "', " + std::to_string(width) + ", " +
        std::to_string(first) + ", " + std::to_string(last) + ", " +
        std::to_string(first) + ")");
  }

  // A bench's login role, made as add-bench makes it, with a password in
  // the password file; its connection for --database.
  std::string AddBench(const std::string& role) {
    std::unique_ptr<cli::OdbcConnection> owner =
        Connect(PostgresServer::kOwner);
    if (const auto problem = cli::AddBench(*owner, role)) {
      throw std::runtime_error("add-bench: " + problem->message);
    }
    server.Sql("ALTER ROLE \"" + role + "\" PASSWORD '" + role + "-secret'");
    server.AddPassword(role, role + "-secret");
    return server.Conninfo(role);
  }

  // A connection as `role` through the companion's driver.
  std::unique_ptr<cli::OdbcConnection> Connect(const std::string& role) const {
    const cli::DatabaseAddress address = cli::ParseDatabaseAddress(
        server.Conninfo(role), cli::kDefaultOdbcDriver);
    cli::SqlProblem problem;
    auto db = cli::OdbcConnection::Open(address.odbc, problem);
    if (!db) throw std::runtime_error("connect: " + problem.message);
    return db;
  }

  PostgresServer server;

 private:
  ScopedVariable password_file_{"PGPASSFILE", server.PasswordFile().c_str()};
  ScopedVariable service_file_{"PGSERVICEFILE", server.ServiceFile().c_str()};
};

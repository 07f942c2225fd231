// SPDX-License-Identifier: MIT
#include "factory_commands.h"

#include <memory>

#include "companion_lines.h"
#include "database_address.h"
#include "exit_status.h"
#include "factory_calls.h"
#include "factory_schema.h"
#include "serial_numbers.h"
#include "terminal_text.h"

namespace cli {
namespace {

// The database of `command`, or the problem said on `err` (its status in
// `status`): nothing is sent to a converter by these commands, so a
// database that cannot be had is bad input.
std::unique_ptr<OdbcConnection> Connect(const CommandRun& run, int& status) {
  // Set before the first check so that each early return below leaves a status to exit with. It
  // still holds kExitUsage when a connection is returned, so callers read it only after a null.
  status = kExitUsage;
  if (run.command.database.empty()) {
    RefuseInput(run.err, "--database is needed, such as 'service=factory'");
    return nullptr;
  }
  // The address is parsed in full before anything is opened, so a malformed one is reported with
  // its own problem and not as a failed connection.
  const DatabaseAddress address =
      ParseDatabaseAddress(run.command.database, run.command.odbc_driver);
  if (!address.problem.empty()) {
    RefuseInput(run.err, address.problem);
    return nullptr;
  }
  SqlProblem problem;
  std::unique_ptr<OdbcConnection> db =
      OdbcConnection::Open(address.odbc, problem);
  if (!db) RefuseInput(run.err, "the factory database: " + problem.message);
  return db;
}

// For a failure after Connect has succeeded: it words the problem as Connect does for a failed
// open, and hands back RefuseInput's status for the caller to return.
int Refused(const CommandRun& run, const SqlProblem& problem) {
  return RefuseInput(run.err, "the factory database: " + problem.message);
}

}  // namespace

int SetupDatabaseCommand(const CommandRun& run) {
  int status;
  std::unique_ptr<OdbcConnection> db = Connect(run, status);
  if (!db) return status;
  const SchemaVersions versions = SetUpSchema(*db);
  if (versions.problem) return Refused(run, *versions.problem);
  run.out << kProgramName << "the schema is at version " << versions.after;
  // The old version is shown only when this run changed it: before 1 and after 3 gives "version 3
  // (was 1)", while a repeated run on a current schema names one number.
  if (versions.before != versions.after) {
    run.out << " (was " << versions.before << ")";
  }
  run.out << "; benches log in as members of " << kBenchRole << '\n';
  return kExitOk;
}

// Both ends of the range are parsed and compared before Connect, so a mistyped serial is refused
// without a database being reached.
int AddSeriesCommand(const CommandRun& run) {
  const Command& command = run.command;
  if (command.series.empty() || command.first.empty() || command.last.empty()) {
    return RefuseInput(run.err,
                       "add-series needs --series, --first and --last");
  }
  const SerialResult first = SerialNumber::Parse(command.first);
  if (!first.serial) return RefuseInput(run.err, first.problem);
  const SerialResult last = SerialNumber::Parse(command.last);
  if (!last.serial) return RefuseInput(run.err, last.problem);
  // SameSeries is asked first, so the order is compared only between serials of one prefix and
  // width. Equal ends pass, which makes a series of a single number.
  if (!first.serial->SameSeries(*last.serial) || *last.serial < *first.serial) {
    return RefuseInput(run.err,
                       "--last must be of --first's letters and "
                       "width, and not before it");
  }
  int status;
  std::unique_ptr<OdbcConnection> db = Connect(run, status);
  if (!db) return status;
  const std::string& prefix = first.serial->Prefix();
  bool existed = false;
  // The ends go over as text without their prefix, which keeps leading zeros: AB0010 to AB0499 is
  // sent as prefix "AB", width 4, "0010" and "0499".
  const std::optional<SqlProblem> problem = AddSeries(
      *db, command.series, prefix, static_cast<int>(first.serial->Width()),
      first.serial->Text().substr(prefix.size()),
      last.serial->Text().substr(prefix.size()), existed);
  if (problem) return Refused(run, *problem);
  // Looked at only once `problem` is ruled out. A name already taken is refused even when the
  // range given is the same.
  if (existed) {
    return RefuseInput(run.err, "the database has a series '" + command.series +
                                    "' already; it was left as it is");
  }
  run.out << kProgramName << "series '" << TerminalText(command.series)
          << "': " << first.serial->Text() << " to " << last.serial->Text()
          << '\n';
  return kExitOk;
}

int AddBenchCommand(const CommandRun& run) {
  if (run.command.bench.empty()) {
    return RefuseInput(run.err, "add-bench needs --bench, the bench's role");
  }
  int status;
  std::unique_ptr<OdbcConnection> db = Connect(run, status);
  if (!db) return status;
  const std::optional<SqlProblem> problem = AddBench(*db, run.command.bench);
  if (problem) return Refused(run, *problem);
  run.out << kProgramName << "role '" << TerminalText(run.command.bench)
          << "' may take serials and record runs; give it a password "
             "(psql: \\password) or a certificate\n";
  return kExitOk;
}

int LookupCommand(const CommandRun& run) {
  int status;
  std::unique_ptr<OdbcConnection> db = Connect(run, status);
  if (!db) return status;
  // `file` carries the search term here, a serial number or a chip ID, not a path.
  const Lookup found = LookUp(*db, run.command.file);
  if (found.problem) return Refused(run, *found.problem);
  for (const SqlRow& row : found.rows) {
    // The index stays within both the row and the column names. A field without a value is
    // skipped, name and all, so records may print different numbers of lines.
    for (std::size_t i = 0; i < row.size() && i < found.columns.size(); ++i) {
      if (row[i]) {
        run.out << found.columns[i] << ": " << TerminalText(*row[i]) << '\n';
      }
    }
    run.out << '\n';
  }
  // Finding nothing is a failure, not bad input: the message goes to `err`, `out` stays empty, and
  // the status is kExitFailed where a failed Connect gives kExitUsage.
  if (found.rows.empty()) {
    run.err << kProgramName << "no run of '" << TerminalText(run.command.file)
            << "' in the database\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace cli

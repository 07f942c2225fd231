// SPDX-License-Identifier: MIT
#include "factory_calls.h"

#include <string>

#include "factory_schema.h"

namespace cli {
namespace {

// What a run could not tell (no chip ID on this kind, no old serial) is
// stored as no value rather than as an empty one.
SqlValue Given(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// The first value of the first row, when there is one.
std::optional<std::string> FirstValue(const SqlAnswer& answer) {
  // No row, a row without columns and a NULL in the first column all come back as no value, so a
  // caller that must tell them apart has to look at the rows itself.
  if (answer.rows.empty() || answer.rows[0].empty()) return std::nullopt;
  return answer.rows[0][0];
}

// HY000 is ODBC's general error state, used because the statement itself succeeded and left no
// state of its own to pass on.
SqlProblem Unexpected(const char* what) {
  return {"HY000",
          std::string("the database answered ") + what + " with nothing"};
}

// A schema's step, run whole or not at all inside the set-up's transaction.
std::optional<SqlProblem> RunStep(OdbcConnection& db, const SchemaStep& step) {
  for (int i = 0; i < step.count; ++i) {
    SqlAnswer answer = db.Run(step.statements[i]);
    if (answer.problem) return answer.problem;
  }
  // Recorded after the step's statements and in the same transaction, so a version in the table
  // means that its whole step is in.
  SqlAnswer recorded =
      db.Run("INSERT INTO lumovar.schema_version (version) VALUES (?::integer)",
             {std::to_string(step.version)});
  return recorded.problem;
}

// Needs a transaction already begun: the advisory lock lasts until that transaction ends, and on a
// problem this just returns and leaves the ending to SetUpSchema.
std::optional<SqlProblem> SetUpInTransaction(OdbcConnection& db,
                                             SchemaVersions& versions) {
  const char* const kFirst[] = {
      // One set-up at a time: a second waits for the first, then finds its
      // work done.
      "SELECT pg_advisory_xact_lock(7107100)",
      "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
      "'lumovar_bench') THEN CREATE ROLE lumovar_bench NOLOGIN; END IF; END $$",
      "CREATE SCHEMA IF NOT EXISTS lumovar",
      "CREATE TABLE IF NOT EXISTS lumovar.schema_version (version integer "
      "NOT NULL)",
  };
  for (const char* statement : kFirst) {
    SqlAnswer answer = db.Run(statement);
    if (answer.problem) return answer.problem;
  }
  // On an empty table max() is NULL and coalesce makes it 0, so a first set-up runs every step
  // numbered above 0.
  const SqlAnswer current = db.Run(
      "SELECT coalesce(max(version), 0)::text FROM "
      "lumovar.schema_version");
  if (current.problem) return current.problem;
  const std::optional<std::string> version = FirstValue(current);
  if (!version) return Unexpected("its schema's version");
  versions.before = std::stoi(*version);
  versions.after = versions.before;
  for (const SchemaStep& step : SchemaSteps()) {
    // Compares with `before`, which stays fixed during the loop, while `after` follows the last
    // step run: with steps 1 to 4 and version 2 stored, 1 and 2 are skipped, 3 and 4 run, and
    // `after` ends at 4.
    if (step.version <= versions.before) continue;
    if (std::optional<SqlProblem> problem = RunStep(db, step)) return problem;
    versions.after = step.version;
  }
  return std::nullopt;
}

}  // namespace

SchemaVersions SetUpSchema(OdbcConnection& db) {
  SchemaVersions versions;
  versions.problem = db.Begin();
  if (versions.problem) return versions;
  versions.problem = SetUpInTransaction(db, versions);
  // Called after success and failure alike, so that a transaction once begun is also ended.
  const std::optional<SqlProblem> ended = db.End(!versions.problem);
  // The set-up's own problem comes first; one from the ending is reported only when the steps went
  // well.
  if (!versions.problem) versions.problem = ended;
  // A failure, even one in the ending itself, means that no step is counted, so `after` goes back
  // to the old version.
  if (versions.problem) versions.after = versions.before;
  return versions;
}

std::optional<SqlProblem> AddSeries(OdbcConnection& db, const std::string& name,
                                    const std::string& prefix, int width,
                                    const std::string& first,
                                    const std::string& last, bool& existed) {
  const SqlAnswer answer = db.Run(
      "INSERT INTO lumovar.series (name, prefix, width, first_number, "
      "last_number, next_number) VALUES (?, ?, ?::integer, ?::bigint, "
      "?::bigint, ?::bigint) ON CONFLICT (name) DO NOTHING RETURNING name",
      {name, prefix, std::to_string(width), first, last, first});
  // A name already taken makes the INSERT do nothing and return no row, which is how it is told
  // from a new one. The stored series keeps its old prefix, width and numbers, even where the
  // arguments differ.
  existed = !answer.problem && answer.rows.empty();
  return answer.problem;
}

std::optional<SqlProblem> AddBench(OdbcConnection& db,
                                   const std::string& role) {
  // The server quotes the name itself (%I): a role's name is an
  // identifier, which no parameter can stand for.
  const SqlAnswer statement =
      db.Run(std::string("SELECT format('CREATE ROLE %I LOGIN IN ROLE ") +
                 kBenchRole + "', ?::text)",
             {role});
  if (statement.problem) return statement.problem;
  const std::optional<std::string> text = FirstValue(statement);
  if (!text || text->empty()) return Unexpected("the role's statement");
  // Runs the text that the server built in the first call; a role that already exists comes back
  // as the server's problem.
  return db.Run(*text).problem;
}

SeriesState StateOfSeries(OdbcConnection& db, const std::string& series) {
  SeriesState state;
  const SqlAnswer answer = db.Run(
      "SELECT next_serial, last_serial FROM lumovar.series_state(?)", {series});
  state.problem = answer.problem;
  if (state.problem) return state;
  // Checked before both columns are read by index. A NULL in either is accepted and becomes an
  // empty string.
  if (answer.rows.empty() || answer.rows[0].size() != 2) {
    state.problem = Unexpected("the series' state");
    return state;
  }
  state.next = answer.rows[0][0].value_or("");
  state.last = answer.rows[0][1].value_or("");
  return state;
}

TakenSerial TakeSerial(OdbcConnection& db, const std::string& series,
                       const std::string& run_id) {
  TakenSerial taken;
  const SqlAnswer answer =
      db.Run("SELECT lumovar.take_serial(?, ?)", {series, run_id});
  taken.problem = answer.problem;
  if (taken.problem) return taken;
  const std::optional<std::string> serial = FirstValue(answer);
  // Sets either the serial or the problem, so a caller never gets an empty serial without a
  // problem beside it.
  if (!serial || serial->empty()) {
    taken.problem = Unexpected("a serial");
  } else {
    taken.serial = *serial;
  }
  return taken;
}

std::optional<SqlProblem> RecordRun(OdbcConnection& db, const RunRecord& run,
                                    std::string& serial) {
  const SqlAnswer answer = db.Run(
      "SELECT lumovar.record_run(?, ?, ?, ?, ?, ?, ?, ?::timestamptz, "
      "?::timestamptz)",
      {run.run_id, Given(run.place), Given(run.chip_kind), Given(run.chip_id),
       Given(run.old_serial), Given(run.outcome), Given(run.cause),
       Given(run.started_at), Given(run.finished_at)});
  if (answer.problem) return answer.problem;
  // One row must come back, but its value may be NULL: that leaves `serial` empty and still counts
  // as success, unlike in TakeSerial. On a problem `serial` keeps what it held.
  if (answer.rows.size() != 1) return Unexpected("the record");
  serial = FirstValue(answer).value_or("");
  return std::nullopt;
}

Lookup LookUp(OdbcConnection& db, const std::string& text) {
  Lookup found;
  // These headings match the SELECT's columns by position only, thirteen of each: the tenth,
  // "taken", heads taken_at. A column added, dropped or moved in one list needs the same change in
  // the other.
  found.columns = {"serial",  "series",     "bench",   "place", "chip kind",
                   "chip ID", "old serial", "outcome", "cause", "taken",
                   "started", "finished",   "recorded"};
  const SqlAnswer answer = db.Run(
      "SELECT serial, series, bench, place, chip_kind, chip_id, "
      "old_serial, outcome, cause, date_trunc('second', taken_at)::text, "
      "date_trunc('second', started_at)::text, "
      "date_trunc('second', finished_at)::text, "
      "date_trunc('second', recorded_at)::text FROM lumovar.lookup(?)",
      {text});
  found.problem = answer.problem;
  // Passed on as they are, NULLs included; an answer without rows is no problem here.
  found.rows = answer.rows;
  return found;
}

}  // namespace cli

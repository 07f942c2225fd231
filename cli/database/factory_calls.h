// SPDX-License-Identifier: MIT
// What the companion asks of the factory database, a function a call: the
// set-up an owner runs (schema, series, bench roles), and what a bench runs
// (take a serial for a run, record the run, look a serial up). Each is one
// statement, or one transaction, with its values bound.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "odbc_connection.h"

namespace cli {

// The SQLSTATEs the schema's functions raise: answers, not failures, so
// asking again would get the same.
inline constexpr char kNoSuchSeries[] = "LV001";
inline constexpr char kSeriesUsedUp[] = "LV002";
inline constexpr char kOthersRun[] = "LV003";

struct SchemaVersions {
  int before = 0;
  int after = 0;
  std::optional<SqlProblem> problem;
};

// Brings the schema to its newest version, each step once: a second run,
// or one beside another, changes nothing. Creates the bench role when
// missing.
SchemaVersions SetUpSchema(OdbcConnection& db);

// A series named `name`: `prefix` then numbers from `first` to `last` at
// `width` digits. One that exists already is left as it is (`existed`).
std::optional<SqlProblem> AddSeries(OdbcConnection& db, const std::string& name,
                                    const std::string& prefix, int width,
                                    const std::string& first,
                                    const std::string& last, bool& existed);

// A login role for a bench, a member of the bench role, without a password
// (the owner gives it one, or a certificate, as the server is set up).
std::optional<SqlProblem> AddBench(OdbcConnection& db, const std::string& role);

struct SeriesState {
  std::string next;  // empty once used up
  std::string last;
  std::optional<SqlProblem> problem;
};

SeriesState StateOfSeries(OdbcConnection& db, const std::string& series);

struct TakenSerial {
  std::string serial;
  std::optional<SqlProblem> problem;
};

// The serial of run `run_id`: given to it now, or the one it was given by
// an earlier call whose answer was lost.
// The role that logs in is the bench the run is recorded with.
TakenSerial TakeSerial(OdbcConnection& db, const std::string& series,
                       const std::string& run_id);

// What became of a run, as the bench records it; times as ISO 8601 with
// their offset from UTC.
struct RunRecord {
  std::string run_id;
  std::string place;
  std::string chip_kind;
  std::string chip_id;
  std::string old_serial;
  std::string outcome;
  std::string cause;
  std::string started_at;
  std::string finished_at;
};

// Empty once the database holds the record (a repeat changes nothing), and
// `serial` the run's; or when the run never reached it (`serial` empty
// then); else the problem.
std::optional<SqlProblem> RecordRun(OdbcConnection& db, const RunRecord& run,
                                    std::string& serial);

// Every run of serial or chip ID `text`, each as lumovar.lookup's columns
// name them, in their order.
struct Lookup {
  std::vector<std::string> columns;
  std::vector<SqlRow> rows;
  std::optional<SqlProblem> problem;
};

Lookup LookUp(OdbcConnection& db, const std::string& text);

}  // namespace cli

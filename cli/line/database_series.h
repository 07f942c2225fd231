// SPDX-License-Identifier: MIT
// A line's serial numbers from a series of the factory database, shared by
// every bench, and each run's record there. A run gets its id and its
// journal entry before it first asks; every call that fails is taken as
// "outcome unknown" and asked again with the same id, on a new connection,
// until it is answered, the stop keys are pressed or kDatabaseRetryLimit
// has passed: the database gives a run one serial however often it asks,
// and keeps its record once however often it is sent.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_journal.h"
#include "command.h"
#include "odbc_connection.h"
#include "serial_numbers.h"

namespace cli {

// How long a call is asked again before the line gives its cause.
constexpr std::chrono::seconds kDatabaseRetryLimit{10};

class DatabaseSeries {
 public:
  // The series `command.series` of the database `command.database`, with
  // the journal's waiting records sent (at the latest now, at a start); a
  // problem, and nothing, when the database cannot be reached, the series
  // is unknown, or the journal cannot be kept. Lines for the operator (a
  // record sent from the journal, one that still waits) go to `tell`.
  static std::unique_ptr<DatabaseSeries> Open(
      const Command& command, std::string& problem,
      std::function<void(const std::string&)> tell, bool (*stop)() = nullptr);
  ~DatabaseSeries();

  // A new run, in the journal before anything is asked of the database,
  // once the records that wait there were tried again: empty, or why the
  // line cannot go on.
  std::string BeginRun(bool (*stop)());

  // The run's serial, before its erase; asked again as above.
  SerialResult Take(bool (*stop)());

  // The run's record, as the line has it: empty once the database holds
  // it, else a line saying it waits in the journal, and why.
  std::string Record(RunRecord record, bool (*stop)());

  // The serial the next run gets unless another bench takes it first, as
  // the database last said; empty when it is used up or not known.
  const std::string& NextSerial() const { return next_; }
  const std::string& Series() const { return series_; }

 private:
  DatabaseSeries() = default;

  // Sends each record the journal holds, telling what became of it.
  void SendJournal(bool (*stop)());

  // `call` on a connection, until it succeeds or gives an answer that
  // asking again would not change: empty, or the last problem's line.
  std::string Attempt(
      const std::function<std::optional<SqlProblem>(OdbcConnection&)>& call,
      bool (*stop)());

  std::string odbc_;
  std::string series_;
  std::string next_;
  std::unique_ptr<BenchJournal> journal_;
  std::unique_ptr<OdbcConnection> db_;
  std::function<void(const std::string&)> tell_;
  JournalEntry run_;      // the run under way
  bool waiting_ = false;  // a record waits in the journal
};

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "database_series.h"

#include <thread>

#include "companion_lines.h"
#include "database_address.h"
#include "local_time.h"

namespace cli {
namespace {

constexpr std::chrono::milliseconds kBetweenTries{250};
constexpr std::chrono::milliseconds kStopLooksEvery{50};

// An answer that asking again would not change: the series' own refusals,
// a missing right or a schema that is not set up. Anything else, a cut
// connection included (which the driver may give as any state), is
// "outcome unknown".
bool IsAnswer(const SqlProblem& problem) {
  static const char* const kAnswers[] = {"42501", "42883", "3F000", "42P01",
                                         kDriverMissing};
  if (problem.state.rfind("LV", 0) == 0) return true;
  for (const char* state : kAnswers) {
    if (problem.state == state) return true;
  }
  return false;
}

// Waits `pause`, looking at `stop` now and then: true when it said stop.
bool PauseUnlessStopped(std::chrono::milliseconds pause, bool (*stop)()) {
  for (auto waited = std::chrono::milliseconds(0); waited < pause;
       waited += kStopLooksEvery) {
    if (stop && stop()) return true;
    std::this_thread::sleep_for(kStopLooksEvery);
  }
  return stop && stop();
}

}  // namespace

DatabaseSeries::~DatabaseSeries() = default;

std::unique_ptr<DatabaseSeries> DatabaseSeries::Open(
    const Command& command, std::string& problem,
    std::function<void(const std::string&)> tell, bool (*stop)()) {
  const DatabaseAddress address =
      ParseDatabaseAddress(command.database, command.odbc_driver);
  if (!address.problem.empty()) {
    problem = address.problem;
    return nullptr;
  }
  std::unique_ptr<DatabaseSeries> series(new DatabaseSeries);
  series->odbc_ = address.odbc;
  series->series_ = command.series;
  series->tell_ = std::move(tell);
  series->journal_ = BenchJournal::Open(problem);
  if (!series->journal_) return nullptr;
  series->SendJournal(stop);
  SeriesState state;
  problem = series->Attempt(
      [&](OdbcConnection& db) {
        state = StateOfSeries(db, series->series_);
        return state.problem;
      },
      stop);
  if (!problem.empty()) return nullptr;
  series->next_ = state.next;
  return series;
}

std::string DatabaseSeries::Attempt(
    const std::function<std::optional<SqlProblem>(OdbcConnection&)>& call,
    bool (*stop)()) {
  const auto deadline = std::chrono::steady_clock::now() + kDatabaseRetryLimit;
  SqlProblem last;
  for (;;) {
    if (!db_) {
      db_ = OdbcConnection::Open(odbc_, last);
      if (!db_ && IsAnswer(last))
        return "the factory database: " + last.message;
    }
    if (db_) {
      const std::optional<SqlProblem> problem = call(*db_);
      if (!problem) return {};
      last = *problem;
      if (IsAnswer(last)) return "the factory database: " + last.message;
      // Whatever the connection's state, the next try starts afresh.
      db_.reset();
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return "the factory database did not answer within " +
             std::to_string(kDatabaseRetryLimit.count()) +
             " s: " + last.message;
    }
    if (PauseUnlessStopped(kBetweenTries, stop)) {
      return "stopped while the factory database did not answer: " +
             last.message;
    }
  }
}

void DatabaseSeries::SendJournal(bool (*stop)()) {
  std::vector<std::string> problems;
  waiting_ = false;
  std::string unanswered;  // once a record could not be sent, none is tried
  for (JournalEntry& entry : journal_->Entries(problems)) {
    // A run the journal holds unfinished was cut off by a crash or a kill
    // of its bench: its serial, if it got one, is spent.
    if (!entry.finished) {
      entry.record.outcome = "INTERRUPTED";
      entry.record.cause = "the bench stopped during the run";
    }
    std::string serial;
    const std::string problem =
        !unanswered.empty() ? unanswered
                            : Attempt(
                                  [&](OdbcConnection& db) {
                                    return RecordRun(db, entry.record, serial);
                                  },
                                  stop);
    if (!problem.empty()) {
      tell_(
          "the record of run " + entry.record.run_id + " (" +
          (entry.serial.empty() ? "its serial not known here" : entry.serial) +
          ") still waits in the journal: " + problem);
      waiting_ = true;
      unanswered = problem;
      continue;
    }
    journal_->Forget(entry.record.run_id);
    if (!serial.empty()) {
      tell_("the record of run " + entry.record.run_id + " (" + serial +
            ") was sent from the journal");
    }
  }
  for (const std::string& problem : problems) tell_(problem);
}

std::string DatabaseSeries::BeginRun(bool (*stop)()) {
  if (waiting_) SendJournal(stop);
  run_ = {};
  run_.series = series_;
  run_.record.run_id = NewRunId();
  run_.record.started_at = UtcTimeNow();
  return journal_->Keep(run_);
}

SerialResult DatabaseSeries::Take(bool (*stop)()) {
  TakenSerial taken;
  const std::string problem = Attempt(
      [&](OdbcConnection& db) {
        taken = TakeSerial(db, series_, run_.record.run_id);
        return taken.problem;
      },
      stop);
  if (!problem.empty()) return {std::nullopt, problem};
  // The database holds the serial as the run's from here on: a crash costs
  // the number and never hands it out twice, and the journal's entry,
  // which names the run, recovers it.
  run_.serial = taken.serial;
  SerialResult serial = SerialNumber::Parse(taken.serial);
  if (serial.serial) {
    const SerialResult next = serial.serial->Next();
    next_ = next.serial ? next.serial->Text() : std::string();
  }
  return serial;
}

std::string DatabaseSeries::Record(RunRecord record, bool (*stop)()) {
  record.run_id = run_.record.run_id;
  record.started_at = run_.record.started_at;
  record.finished_at = UtcTimeNow();
  run_.record = record;
  run_.finished = true;
  const std::string kept = journal_->Keep(run_);
  std::string serial_recorded;
  const std::string problem = Attempt(
      [&](OdbcConnection& db) {
        return RecordRun(db, record, serial_recorded);
      },
      stop);
  if (problem.empty()) {
    journal_->Forget(record.run_id);
    return {};
  }
  waiting_ = true;
  const std::string serial = run_.serial.empty() ? "no serial" : run_.serial;
  if (!kept.empty()) {
    return "the record of " + serial + " is lost: " + kept + "; " + problem;
  }
  return "the record of " + serial + " waits in the journal, to be sent " +
         "when the database answers: " + problem;
}

}  // namespace cli

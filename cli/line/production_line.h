// SPDX-License-Identifier: MIT
// The production line behind `watch`: each converter of the default
// identity that appears is programmed once (backup, program, verify), with
// its own serial number when the line counts them; one that stays plugged
// is not programmed again, nor is one that failed until it is replugged,
// nor, after a restart, one that already holds the LUMOVAR710 image.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backup_store.h"
#include "command.h"
#include "database_series.h"
#include "line_log.h"
#include "run_report.h"
#include "serial_counter.h"

namespace cli {

// What became of one converter.
struct LineConverter {
  std::string time;   // local, "2026-12-16 16:40:12"
  std::string place;  // where it sits (BusPlace)
  std::string chip_kind;
  std::string chip_id;     // an FT232R's, "0x9A3751C2"; empty otherwise
  std::string old_serial;  // as the converter held it; empty if unread
  std::string new_serial;  // what the run gave, or was to give
  lumovar::RunReport report;
  std::string outcome;  // the outcome line's text
  std::string cause;    // why it failed; empty on success
  // When the log could not take its row: why, and the row itself, which
  // the console then shows so that it is not lost.
  std::string log_problem;
  std::string unlogged_row;
  // When the factory database could not take the run's record: that it
  // waits in the journal, and why.
  std::string record_problem;
};

class ProductionLine {
 public:
  // Everything the line needs before it may touch a converter: the backup
  // directory, the serial counter, the log. Nothing, and the reason in
  // `problem`, when one of them cannot be had. A wait for the counter's
  // lock, here or before a converter, is told to `tell_wait` (when given)
  // in a line, as it begins; what becomes of the records a factory
  // database's journal held, to `tell`.
  static std::unique_ptr<ProductionLine> Start(
      const Command& command, std::string& problem,
      std::function<void(const std::string&)> tell_wait = {},
      std::function<void(const std::string&)> tell = {});

  // The serial number the next converter gets.
  std::string NextSerial() const;
  const SerialCounter* Counter() const {
    return counter_ ? &*counter_ : nullptr;
  }
  const DatabaseSeries* Database() const { return database_.get(); }

  // Programs each converter of the default identity that is present now and
  // was not at the last pass, in the platform's order; once
  // `stop_requested` says so, none after the one under way, nor the one
  // waiting for the counter's lock.
  std::vector<LineConverter> Pass(const char* permission_hint,
                                  bool (*stop_requested)() = nullptr);

  int Programmed() const { return programmed_; }
  int Failed() const { return failed_; }
  int AlreadyProgrammed() const { return already_; }

  // When set, the line cannot go on: the counter or the log could not be
  // written, or the counter's lock could not be had. Nothing was erased for
  // want of the counter; a row the log could not take is in its
  // converter's unlogged_row.
  const std::string& Halted() const { return halted_; }

  // Whether any converter was opened and asked anything.
  bool SentRequests() const { return sent_requests_; }

 private:
  ProductionLine() = default;

  LineConverter ProgramOne(const std::string& path,
                           const std::string& chip_kind, bool chip_id,
                           const char* permission_hint,
                           bool (*stop_requested)());
  // Backs up, numbers and writes one converter, `hold` the counter's lock
  // when the line counts, let go once the number is taken.
  void Write(const std::string& path, bool chip_id, const char* permission_hint,
             std::optional<platform::FileLock>& hold, bool (*stop_requested)(),
             LineConverter& c);

  std::optional<BackupStore> backups_;
  std::optional<SerialCounter> counter_;
  std::unique_ptr<DatabaseSeries> database_;
  bool keep_going_ = false;  // on when the database gives no serial
  std::unique_ptr<LineLog> log_;
  std::function<void(const std::string&)> tell_wait_;
  std::set<std::string> seen_;  // present at the last pass
  int programmed_ = 0;
  int failed_ = 0;
  int already_ = 0;
  bool sent_requests_ = false;
  std::string halted_;
};

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "production_line.h"

#include <cstdio>

#include "backed_up_write.h"
#include "bus_place.h"
#include "chip_kind.h"
#include "companion_lines.h"
#include "converter_choice.h"
#include "ft_e2_data.h"
#include "local_time.h"
#include "lumovar_image.h"
#include "lumovar_image_bytes.h"
#include "run_cause.h"
#include "string_table.h"
#include "usb_identity.h"

namespace cli {
namespace {

std::string ChipIdText(const std::optional<std::uint32_t>& id) {
  if (!id) return {};
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", *id);
  return text;
}

// A converter that a line already programmed, not replugged since: it
// still enumerates with the default identity, but its EEPROM holds the
// LUMOVAR710 identity whole. Programming it again would give it a second
// serial number.
bool HoldsLumovarImage(const EepromImage& old) {
  return ImageWordAt(old.data(), kVendorIdOffset) == kChipVendorId &&
         ImageWordAt(old.data(), kProductIdOffset) == kLumovarProductId &&
         ChecksumIsRight(old.data());
}

RunRecord RecordOf(const LineConverter& c) {
  RunRecord record;
  record.place = c.place;
  record.chip_kind = c.chip_kind;
  record.chip_id = c.chip_id;
  record.old_serial = c.old_serial;
  record.outcome = c.outcome;
  record.cause = c.cause;
  return record;
}

// What a line on the factory database needs besides the database itself.
std::string DatabaseProblem(const Command& command) {
  if (!command.serials.empty()) {
    return "--serials goes with a counter on this machine; with --database "
           "the series is the database's (--series)";
  }
  if (command.series.empty()) return "--database needs --series";
  return {};
}

std::vector<std::string> Row(const LineConverter& c) {
  return {c.time,       c.place,      c.chip_kind, c.chip_id,
          c.old_serial, c.new_serial, c.outcome,   c.cause};
}

}  // namespace

std::unique_ptr<ProductionLine> ProductionLine::Start(
    const Command& command, std::string& problem,
    std::function<void(const std::string&)> tell_wait,
    std::function<void(const std::string&)> tell) {
  std::unique_ptr<ProductionLine> line(new ProductionLine);
  line->tell_wait_ = std::move(tell_wait);
  if (!command.database.empty()) {
    problem = DatabaseProblem(command);
    if (!problem.empty()) return nullptr;
    line->database_ = DatabaseSeries::Open(command, problem, std::move(tell));
    if (!line->database_) return nullptr;
    line->keep_going_ = command.keep_going;
  } else if (command.keep_going) {
    problem = "--keep-going goes with --database";
    return nullptr;
  } else if (!command.serials.empty()) {
    SerialResult first = SerialNumber::Parse(command.serials);
    if (!first.serial) {
      problem = first.problem;
      return nullptr;
    }
    // Every number of a series has the same length, so the first one
    // answers for them all.
    EepromImage image;
    problem = LumovarImageBytes(first.serial->Text(), image);
    if (!problem.empty()) return nullptr;
    CounterResult counter =
        SerialCounter::Open(*first.serial, command.log, line->tell_wait_);
    if (!counter.counter) {
      problem = counter.problem;
      return nullptr;
    }
    line->counter_ = std::move(counter.counter);
  }
  if (!command.no_backup) {
    line->backups_ = BackupStore::Open(problem);
    if (!line->backups_) return nullptr;
  }
  if (!command.log.empty()) {
    line->log_ = LineLog::Open(command.log, problem);
    if (!line->log_) return nullptr;
  }
  return line;
}

std::string ProductionLine::NextSerial() const {
  if (database_) return database_->NextSerial();
  if (!counter_) return lumovar::kSerialNumber;
  const std::optional<SerialNumber> next = counter_->Next();
  return next ? next->Text() : std::string();
}

std::vector<LineConverter> ProductionLine::Pass(const char* permission_hint,
                                                bool (*stop_requested)()) {
  std::vector<LineConverter> done;
  std::set<std::string> present;
  for (const lumovar::PresentConverter& converter :
       lumovar::PresentDefaultConverters()) {
    present.insert(converter.path);
    if (seen_.count(converter.path) || !halted_.empty() ||
        (stop_requested && stop_requested())) {
      continue;
    }
    done.push_back(ProgramOne(converter.path,
                              ChipKindName(converter.path, converter.release),
                              KeepsChipId(converter.path, converter.release),
                              permission_hint, stop_requested));
  }
  // One that is gone is new again when it comes back.
  seen_ = present;
  return done;
}

// The counter is held from before the converter is opened until its number
// is on the disk: a wait for another line, or for a program that holds the
// lock, never keeps the converter open, and can be stopped or end, with
// nothing sent to it.
LineConverter ProductionLine::ProgramOne(const std::string& path,
                                         const std::string& chip_kind,
                                         bool chip_id,
                                         const char* permission_hint,
                                         bool (*stop_requested)()) {
  LineConverter c;
  c.time = LocalTimeNow("%Y-%m-%d %H:%M:%S");
  c.place = BusPlace(path);
  c.chip_kind = chip_kind;
  std::optional<platform::FileLock> hold;
  std::string not_held;
  bool stopped = false;
  if (counter_) {
    hold.emplace();
    not_held = counter_->Lock(*hold, stop_requested, stopped, tell_wait_);
  } else if (database_) {
    not_held = database_->BeginRun(stop_requested);
  }
  if (not_held.empty()) {
    Write(path, chip_id, permission_hint, hold, stop_requested, c);
    if (database_)
      c.record_problem = database_->Record(RecordOf(c), stop_requested);
  } else {
    // Stopped, the converter is one the user chose not to wait for; a
    // counter that cannot be had halts the line as a failure.
    c.outcome = kNothingErased;
    c.cause = not_held;
    if (!stopped) {
      halted_ = not_held;
      ++failed_;
    }
  }
  if (log_) {
    c.log_problem = log_->Append(Row(c));
    if (!c.log_problem.empty()) {
      c.unlogged_row = CsvRow(Row(c));
      if (halted_.empty()) halted_ = c.log_problem;
    }
  }
  return c;
}

void ProductionLine::Write(const std::string& path, bool chip_id,
                           const char* permission_hint,
                           std::optional<platform::FileLock>& hold,
                           bool (*stop_requested)(), LineConverter& c) {
  sent_requests_ = true;
  WritePlan plan;
  plan.backups = backups_ ? &*backups_ : nullptr;
  plan.read_old = true;
  plan.chip_id = chip_id;
  plan.leave_alone = HoldsLumovarImage;
  bool no_serial = false;
  plan.make_image = [this, &c, &hold, &no_serial,
                     stop_requested](EepromImage& image) {
    // The number is on the disk as given before the erase: a crash from
    // here on costs the number, never hands it out twice.
    if (database_) {
      SerialResult taken = database_->Take(stop_requested);
      no_serial = !taken.serial;
      if (!taken.serial) return taken.problem;
      c.new_serial = taken.serial->Text();
    } else if (counter_) {
      SerialResult taken = counter_->Take(&*hold);
      hold.reset();
      if (!taken.serial) return taken.problem;
      c.new_serial = taken.serial->Text();
    } else {
      c.new_serial = lumovar::kSerialNumber;
    }
    return LumovarImageBytes(c.new_serial, image);
  };
  const BackedUpWrite write = WriteBackedUp(path, plan);
  c.chip_id = ChipIdText(write.chip_id);
  if (write.old_image) {
    c.old_serial = StringInImage(write.old_image->data(), 2).value_or("");
  }
  c.report = write.report;
  if (write.left_alone) {
    c.outcome = kAlreadyProgrammed;
    ++already_;
  } else if (!write.problem.empty()) {
    // Without a serial from the database the operator may have chosen to
    // go on: the converter then waits for its replug, as a failed one does.
    if (!(no_serial && keep_going_)) halted_ = write.problem;
    c.outcome = kNothingErased;
    c.cause = write.problem;
  } else {
    c.outcome = lumovar::OutcomeText(c.report.outcome);
    if (!c.report.Succeeded()) c.cause = RunCause(c.report, permission_hint);
  }
  if (!write.left_alone) {
    (c.report.Succeeded() && write.problem.empty() ? programmed_ : failed_)++;
  }
}

}  // namespace cli

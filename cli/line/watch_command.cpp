// SPDX-License-Identifier: MIT
#include "watch_command.h"

#include <chrono>
#include <string>

#include "companion_lines.h"
#include "console.h"
#include "exit_status.h"
#include "production_line.h"
#include "terminal_text.h"
#include "usb_session.h"

namespace cli {
namespace {

// How long a wait for a plug or unplug lasts before the present converters
// are looked at anyway: where the platform tells of no changes (Windows),
// how often it looks.
constexpr std::chrono::milliseconds kLookAgain{500};

// What the converter holds and where it sits come from outside: the line is
// shown as TerminalText.
std::string ConverterLine(const LineConverter& c) {
  std::string line =
      c.time + "  " + (c.place.empty() ? "-" : c.place) + "  " + c.chip_kind +
      "  " + (c.old_serial.empty() ? "-" : c.old_serial) + " -> " +
      (c.new_serial.empty() ? "-" : c.new_serial) + "  " + c.outcome;
  if (!c.cause.empty()) line += ": " + c.cause;
  return TerminalText(line);
}

std::string Counts(const ProductionLine& line) {
  std::string counts = std::to_string(line.Programmed()) + " programmed, " +
                       std::to_string(line.Failed()) + " failed";
  if (line.AlreadyProgrammed() > 0) {
    counts +=
        ", " + std::to_string(line.AlreadyProgrammed()) + " already programmed";
  }
  return counts;
}

// Redrawn in place on a terminal, and wiped before any other line.
class StatusLine {
 public:
  StatusLine(std::ostream& out, bool live) : out_(out), live_(live) {}

  void Show(const std::string& text) {
    if (!live_) return;
    Wipe();
    out_ << text << std::flush;
    shown_ = text.size();
  }

  void Wipe() {
    if (!live_ || shown_ == 0) return;
    out_ << '\r' << std::string(shown_, ' ') << '\r';
    shown_ = 0;
  }

 private:
  std::ostream& out_;
  bool live_;
  std::size_t shown_ = 0;
};

}  // namespace

int WatchCommand(const CommandRun& run) {
  StatusLine status(run.out, OutputIsTerminal());
  const auto tell_wait = [&](const std::string& text) {
    status.Wipe();
    run.out << kProgramName << text << " (Ctrl-C stops)" << std::endl;
  };
  const auto tell = [&](const std::string& text) {
    status.Wipe();
    run.err << kProgramName << TerminalText(text) << std::endl;
  };
  std::string problem;
  const std::unique_ptr<ProductionLine> line =
      ProductionLine::Start(run.command, problem, tell_wait, tell);
  if (!line) return RefuseInput(run.err, problem);
  CatchStopRequests();
  run.out << kProgramName
          << "watching for converters with the default identity (VID 0403, "
             "PID 6001); Ctrl-C ends\n";
  if (const SerialCounter* counter = line->Counter()) {
    run.out << kProgramName << "serial numbers from " << line->NextSerial()
            << ", counted in " << TerminalText(counter->File()) << '\n';
  } else if (const DatabaseSeries* database = line->Database()) {
    run.out << kProgramName << "serial numbers from "
            << (line->NextSerial().empty() ? "-" : line->NextSerial())
            << ", series '" << TerminalText(database->Series())
            << "' of the factory database\n";
  }
  bool row_unlogged = false;
  while (!StopRequested()) {
    for (const LineConverter& converter :
         line->Pass(run.usb.PermissionHint(), StopRequested)) {
      status.Wipe();
      run.out << ConverterLine(converter) << std::endl;
      if (!converter.unlogged_row.empty()) {
        run.err << kProgramName << TerminalText(converter.log_problem)
                << "; the row it lacks:\n"
                << TerminalText(converter.unlogged_row) << std::endl;
        row_unlogged = true;
      }
      if (!converter.record_problem.empty()) tell(converter.record_problem);
    }
    if (!line->Halted().empty()) break;
    status.Show("watching: " + Counts(*line) + "; next serial " +
                line->NextSerial() + " (Ctrl-C ends)");
    run.usb.WaitForPlugChange(kLookAgain);
  }
  status.Wipe();
  run.out << kProgramName << "the line ends: " << Counts(*line) << '\n';
  // Its converter was written: the row, shown above, is what failed.
  if (row_unlogged) return kExitFailed;
  // A line halts after a converter's old image was read (requests went
  // out: a failure), or, for want of the counter's lock, before the
  // converter was opened.
  if (!line->Halted().empty()) {
    run.err << kProgramName << TerminalText(line->Halted()) << '\n';
    return line->SentRequests() ? kExitFailed : kExitUsage;
  }
  return line->Failed() > 0 ? kExitFailed : kExitOk;
}

}  // namespace cli

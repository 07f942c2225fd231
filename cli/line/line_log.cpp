// SPDX-License-Identifier: MIT
#include "line_log.h"

#include <string_view>

#include "durable_file.h"
#include "file_system.h"

namespace cli {
namespace {

// CSV's own line end, whatever the platform's.
std::string Row(const std::vector<std::string>& fields) {
  return CsvRow(fields) + "\r\n";
}

std::string AppendText(const std::string& path, const std::string& text) {
  return platform::AppendAndFlush(
      path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string Unwritable(const std::string& path, const std::string& reason) {
  return "the log '" + path + "' cannot be written: " + reason;
}

}  // namespace

const std::vector<std::string>& LineLog::Header() {
  static const std::vector<std::string> kHeader = {
      "time",       "place",      "chip kind", "chip ID",
      "old serial", "new serial", "outcome",   "cause"};
  return kHeader;
}

// Looked at before anything is opened: opening a FIFO to write waits for a
// reader, and that could be forever.
std::unique_ptr<LineLog> LineLog::Open(const std::string& path,
                                       std::string& problem) {
  const platform::FileAt file = platform::Examine(path);
  std::string reason = NotWritableReason(file);
  if (reason.empty()) {
    // Appending nothing to a file with rows still shows it can be written.
    const bool fresh =
        file.kind != platform::FileKind::Regular || file.size == 0;
    reason = AppendText(path, fresh ? Row(Header()) : std::string());
  }
  if (reason.empty()) return std::unique_ptr<LineLog>(new LineLog(path));
  problem = Unwritable(path, reason);
  return nullptr;
}

std::string LineLog::Append(const std::vector<std::string>& fields) {
  const std::string reason = AppendText(path_, Row(fields));
  return reason.empty() ? std::string() : Unwritable(path_, reason);
}

std::string CsvField(const std::string& text) {
  // A converter's old serial number is whatever its supplier wrote: "=2+5*7"
  // would be a formula to a spreadsheet, "'=2+5*7" is text.
  const bool formula =
      !text.empty() &&
      std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
  const std::string field = formula ? "'" + text : text;
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string CsvRow(const std::vector<std::string>& fields) {
  std::string row;
  for (const std::string& field : fields) {
    if (!row.empty()) row += ',';
    row += CsvField(field);
  }
  return row;
}

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "series_records.h"

#include <algorithm>
#include <vector>

#include "file_system.h"
#include "line_log.h"

namespace cli {
namespace {

// Far more than a line writes in years (a row is about 100 bytes); a
// larger file is read as far as this.
constexpr std::size_t kLongestLog = 64u << 20;

// The rows of a CSV text (RFC 4180: quoted fields may hold commas, quotes
// doubled and line breaks), each as its fields.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1, {std::string()});
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string& field = rows.back().back();
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += c;
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\n') {
      rows.push_back({std::string()});
    } else if (c != '\r') {
      field += c;
    }
  }
  return rows;
}

}  // namespace

SeriesRecord LastInLog(const SerialNumber& first, const std::string& log) {
  SeriesRecord record{{}, log};
  if (log.empty()) return record;
  const platform::FileBytes read = platform::ReadRegularFile(log, kLongestLog);
  const std::vector<std::string>& header = LineLog::Header();
  const std::size_t column = static_cast<std::size_t>(
      std::find(header.begin(), header.end(), "new serial") - header.begin());
  for (const std::vector<std::string>& row :
       CsvRows(std::string(read.bytes.begin(), read.bytes.end()))) {
    if (row.size() <= column) continue;
    const SerialResult serial = SerialNumber::Parse(row[column]);
    if (!serial.serial || !serial.serial->SameSeries(first)) continue;
    if (!record.last || *record.last < *serial.serial) {
      record.last = serial.serial;
    }
  }
  return record;
}

std::string GoOnAfter(const SeriesRecord& record) {
  const std::string held = "the log '" + record.log + "' holds " +
                           record.last->Text() + " as the last serial given";
  const SerialResult next = record.last->Next();
  if (!next.serial) return held + ", the last of its series";
  return held + ": go on with --serials " + next.serial->Text();
}

}  // namespace cli

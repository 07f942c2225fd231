// SPDX-License-Identifier: MIT
#include "line_log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace cli {

const std::vector<std::string>& LineLog::Header() {
  // LastInLog looks up "new serial" here, not in the log's own first row, so moving a column would
  // make it read the wrong one in logs already written.
  static const std::vector<std::string> kHeader = {
      "time",       "place",      "chip kind", "chip ID",
      "old serial", "new serial", "outcome",   "cause"};
  return kHeader;
}

std::unique_ptr<LineLog> LineLog::Open(const std::string& path,
                                       std::string& problem) {
  std::error_code error;
  // Asked before the file is opened, since opening it for append creates it. When the size cannot
  // be read, file_size gives the largest value, not 0, so that log gets no second header.
  const bool fresh = !std::filesystem::exists(path, error) ||
                     std::filesystem::file_size(path, error) == 0;
  std::ofstream file(path, std::ios::binary | std::ios::app);
  if (!file) {
    problem = "the log '" + path + "' cannot be written";
    return nullptr;
  }
  std::unique_ptr<LineLog> log(new LineLog(path, std::move(file)));
  if (fresh) {
    problem = log->Append(Header());
    if (!problem.empty()) return nullptr;
  }
  return log;
}

std::string LineLog::Append(const std::vector<std::string>& fields) {
  // CSV's own line end, whatever the platform's.
  file_ << CsvRow(fields) << "\r\n";
  if (!file_.flush()) {
    return "the log '" + path_ + "' cannot be written: " + std::strerror(errno);
  }
  return {};
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside is doubled: a"b is written as "a""b", which CsvRows in series_records.cpp
    // reads back as a"b.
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

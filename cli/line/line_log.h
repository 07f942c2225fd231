// SPDX-License-Identifier: MIT
// The production line's record: a CSV file (RFC 4180) with a row for each
// converter, appended to across runs, its header written once.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace cli {

class LineLog {
 public:
  // The columns, in order.
  static const std::vector<std::string>& Header();

  // Opens `path` for appending, and writes the header if the file is new or
  // empty; nothing, and a line naming the file and the reason in `problem`,
  // when it cannot be written. Only a regular file is, its links followed;
  // a FIFO or a device is refused at once, never waited on.
  static std::unique_ptr<LineLog> Open(const std::string& path,
                                       std::string& problem);

  // Appends one row of Header().size() fields, on the disk before it
  // returns; a problem line when it could not be written.
  std::string Append(const std::vector<std::string>& fields);

 private:
  explicit LineLog(std::string path) : path_(std::move(path)) {}

  std::string path_;
};

// One field as CSV has it, and as a spreadsheet takes it as text: after a
// single quote when it starts with what would make it a formula (=, +, -,
// @, a tab or a carriage return); quoted, its quotes doubled, when it holds
// a comma, a quote or a line break.
std::string CsvField(const std::string& text);

// The fields as one CSV row, without its line end.
std::string CsvRow(const std::vector<std::string>& fields);

}  // namespace cli

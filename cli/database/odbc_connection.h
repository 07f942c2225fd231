// SPDX-License-Identifier: MIT
// One connection to a database through ODBC's wide calls, on every platform
// the same code: unixODBC on Linux, odbc32 on Windows (and Wine's, which
// forwards to the host's unixODBC). Statements take their values as bound
// parameters only, never spliced into the text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// A failed call: the SQLSTATE the driver gave (five characters) and its
// message, first line only, without the driver's decoration.
// Open's state when the driver the connection names cannot be loaded,
// whichever way the driver manager says so.
inline constexpr char kDriverMissing[] = "IM003";

struct SqlProblem {
  std::string state;
  std::string message;
};

using SqlValue = std::optional<std::string>;  // nothing: SQL NULL
using SqlRow = std::vector<SqlValue>;

struct SqlAnswer {
  std::vector<SqlRow> rows;
  std::optional<SqlProblem> problem;  // set when the statement failed
};

class OdbcConnection {
 public:
  // Connects with the ODBC connection string `odbc`; nothing, and why in
  // `problem`, when it cannot.
  static std::unique_ptr<OdbcConnection> Open(const std::string& odbc,
                                              SqlProblem& problem);
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  // Runs `sql`, its `?`s bound in order to `parameters` as text, and reads
  // every row of its first result as text. One statement, committed on its
  // own unless a transaction is open.
  SqlAnswer Run(const std::string& sql,
                const std::vector<SqlValue>& parameters = {});

  // Statements after Begin are one transaction until End commits it (or,
  // with `commit` false, rolls it back): empty, or the problem.
  std::optional<SqlProblem> Begin();
  std::optional<SqlProblem> End(bool commit);

 private:
  struct Handles;
  explicit OdbcConnection(std::unique_ptr<Handles> handles);
  std::unique_ptr<Handles> handles_;
};

}  // namespace cli

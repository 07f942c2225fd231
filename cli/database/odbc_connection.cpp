// SPDX-License-Identifier: MIT
#include "odbc_connection.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include "utf16_text.h"

namespace cli {

// Runs SQL over one ODBC connection and hands rows and failures back as UTF-8 text. Open allocates
// the environment, then the connection handle, then connects, and Handles undoes whatever of that
// was reached. Each Run takes a statement handle of its own, binds the values as UTF-16, executes,
// and reads the rows column by column. A failure is read from the diagnostics of the handle it
// happened on, before another call on that handle replaces them. Begin and End switch the
// connection's autocommit, which alone decides whether successive Runs share a transaction.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t),
              "ODBC's wide characters are UTF-16 units on both platforms");

struct OdbcConnection::Handles {
  SQLHENV environment = SQL_NULL_HENV;
  SQLHDBC connection = SQL_NULL_HDBC;
  bool connected = false;

  // ODBC wants the reverse of Open's order: disconnect, free the connection, then its environment.
  // Each step checks its own field, so Open can return early at any point.
  ~Handles() {
    if (connected) SQLDisconnect(connection);
    if (connection != SQL_NULL_HDBC) {
      SQLFreeHandle(SQL_HANDLE_DBC, connection);
    }
    if (environment != SQL_NULL_HENV) {
      SQLFreeHandle(SQL_HANDLE_ENV, environment);
    }
  }
};

namespace {

SQLWCHAR* Wide(std::u16string& text) {
  return reinterpret_cast<SQLWCHAR*>(text.data());
}

// The driver's message trimmed to what a line can say: the first line,
// without the server's "ERROR: " and the driver's trailing ';'.
std::string Trimmed(std::string message) {
  const std::size_t end = message.find('\n');
  if (end != std::string::npos) message.resize(end);
  // The two-space forms come first: tried after the others, "ERROR:  x" would lose one space and
  // keep a leading blank.
  for (const char* prefix : {"ERROR:  ", "ERROR: ", "FATAL:  ", "FATAL: "}) {
    if (message.rfind(prefix, 0) == 0) {
      message.erase(0, std::string(prefix).size());
      break;
    }
  }
  while (!message.empty() && (message.back() == ';' || message.back() == ' ' ||
                              message.back() == '\r')) {
    message.pop_back();
  }
  return message;
}

// The first diagnostic record of `handle`, or a plain one when it has none.
SqlProblem ProblemOf(SQLSMALLINT type, SQLHANDLE handle, const char* what) {
  SQLWCHAR state[6] = {};
  SQLWCHAR message[1024] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  const SQLRETURN got =
      SQLGetDiagRecW(type, handle, 1, state, &native, message, 1024, &length);
  if (!SQL_SUCCEEDED(got)) return {"HY000", std::string(what) + " failed"};
  const auto units = [](const SQLWCHAR* text, std::size_t n) {
    return Utf8FromUtf16(
        std::u16string(reinterpret_cast<const char16_t*>(text), n));
  };
  // The driver reports the message's full length even when it cut the text to fit, and the
  // buffer's last unit holds the terminator: of a 3000-unit message 1023 are read.
  const std::size_t shown =
      length < 0 ? 0 : std::min<std::size_t>(length, 1023);
  return {units(state, 5), Trimmed(units(message, shown))};
}

bool IsDriverMissing(const std::string& state) {
  return state == "IM002" || state == "IM003" || state == "01000";
}

// A column's value as text, read in pieces of any length.
bool ReadColumn(SQLHSTMT statement, SQLUSMALLINT column, SqlValue& value) {
  std::u16string text;
  char16_t piece[256];
  // Each SQLGetData call gives the column's next piece, and `available` is what was left before
  // it, in bytes. Of the 256 units one is the terminator, so a value of 600 units reports 1200,
  // 690 and 180 bytes and arrives as 255, 255 and 90 units; the last piece returns SQL_SUCCESS and
  // ends the loop.
  for (;;) {
    SQLLEN available = 0;
    const SQLRETURN got = SQLGetData(statement, column, SQL_C_WCHAR, piece,
                                     sizeof piece, &available);
    if (got == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(got)) return false;
    // NULL leaves the value unset, while an empty string reports length 0 and becomes an empty
    // text.
    if (available == SQL_NULL_DATA) {
      value.reset();
      return true;
    }
    const std::size_t room = sizeof piece / sizeof piece[0] - 1;
    const std::size_t units =
        available == SQL_NO_TOTAL ||
                static_cast<std::size_t>(available) / 2 > room
            ? room
            : static_cast<std::size_t>(available) / 2;
    text.append(piece, units);
    if (got == SQL_SUCCESS) break;
  }
  // Converted only when whole, since a surrogate pair may be split between two pieces.
  value = Utf8FromUtf16(text);
  return true;
}

// Frees the statement handle, and with it any open cursor, on each way out of Run. A failed
// allocation leaves the null handle, which Run checks for.
class Statement {
 public:
  explicit Statement(SQLHDBC connection) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_))) {
      handle_ = SQL_NULL_HSTMT;
    }
  }
  ~Statement() {
    if (handle_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, handle_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  SQLHSTMT handle() const { return handle_; }

 private:
  SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

}  // namespace

OdbcConnection::OdbcConnection(std::unique_ptr<Handles> handles)
    : handles_(std::move(handles)) {}

OdbcConnection::~OdbcConnection() = default;

std::unique_ptr<OdbcConnection> OdbcConnection::Open(const std::string& odbc,
                                                     SqlProblem& problem) {
  auto handles = std::make_unique<Handles>();
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE,
                                    &handles->environment))) {
    handles->environment = SQL_NULL_HENV;
    problem = {"HY000", "no ODBC driver manager could be started"};
    return nullptr;
  }
  // The version has to be declared before a connection handle can be allocated from the
  // environment.
  SQLSetEnvAttr(handles->environment, SQL_ATTR_ODBC_VERSION,
                reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, handles->environment,
                                    &handles->connection))) {
    handles->connection = SQL_NULL_HDBC;
    problem = ProblemOf(SQL_HANDLE_ENV, handles->environment, "ODBC");
    return nullptr;
  }
  std::u16string text = Utf16FromUtf8(odbc);
  // SQL_DRIVER_NOPROMPT makes an incomplete connection string fail instead of opening a dialog.
  const SQLRETURN connected =
      SQLDriverConnectW(handles->connection, nullptr, Wide(text),
                        static_cast<SQLSMALLINT>(text.size()), nullptr, 0,
                        nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(connected)) {
    problem = ProblemOf(SQL_HANDLE_DBC, handles->connection, "connecting");
    // The driver manager's own words name no remedy. Windows' says IM002
    // or IM003; unixODBC's, a general warning that it cannot open the lib.
    if (IsDriverMissing(problem.state)) {
      problem.state = kDriverMissing;
      problem.message =
          "the ODBC driver it names cannot be loaded (--odbc-driver): " +
          problem.message;
    }
    return nullptr;
  }
  handles->connected = true;
  return std::unique_ptr<OdbcConnection>(
      new OdbcConnection(std::move(handles)));
}

SqlAnswer OdbcConnection::Run(const std::string& sql,
                              const std::vector<SqlValue>& parameters) {
  SqlAnswer answer;
  Statement statement(handles_->connection);
  SQLHSTMT handle = statement.handle();
  if (handle == SQL_NULL_HSTMT) {
    answer.problem =
        ProblemOf(SQL_HANDLE_DBC, handles_->connection, "a statement");
    return answer;
  }
  // Bound values must stay where they are until the statement has run.
  std::vector<std::u16string> values(parameters.size());
  // Both vectors get their full size before the loop, because the driver keeps the addresses of
  // their elements until execution; growing one while binding would move them.
  std::vector<SQLLEN> lengths(parameters.size());
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i]) values[i] = Utf16FromUtf8(*parameters[i]);
    // Lengths are in bytes, so 7 units count as 14; SQL_NULL_DATA tells NULL from an empty string,
    // whose length is 0.
    lengths[i] = parameters[i]
                     ? static_cast<SQLLEN>(values[i].size() * sizeof(char16_t))
                     : SQL_NULL_DATA;
    // An empty or NULL value still declares a size of 1, as a driver may refuse a column size of
    // 0.
    const SQLULEN size = values[i].empty() ? 1 : values[i].size();
    const SQLRETURN bound = SQLBindParameter(
        handle, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
        SQL_WVARCHAR, size, 0, Wide(values[i]),
        static_cast<SQLLEN>(values[i].size() * sizeof(char16_t)), &lengths[i]);
    if (!SQL_SUCCEEDED(bound)) {
      answer.problem = ProblemOf(SQL_HANDLE_STMT, handle, "binding a value");
      return answer;
    }
  }
  std::u16string text = Utf16FromUtf8(sql);
  const SQLRETURN ran =
      SQLExecDirectW(handle, Wide(text), static_cast<SQLINTEGER>(text.size()));
  // SQL_NO_DATA is no failure here: ODBC 3 returns it for an UPDATE or DELETE that touched no row.
  if (!SQL_SUCCEEDED(ran) && ran != SQL_NO_DATA) {
    answer.problem = ProblemOf(SQL_HANDLE_STMT, handle, "a statement");
    return answer;
  }
  SQLSMALLINT columns = 0;
  SQLNumResultCols(handle, &columns);
  // A statement without result columns has no cursor to fetch from, so the loop is then not
  // entered.
  for (SQLRETURN fetched = columns > 0 ? SQLFetch(handle) : SQL_NO_DATA;
       fetched != SQL_NO_DATA; fetched = SQLFetch(handle)) {
    if (!SQL_SUCCEEDED(fetched)) {
      // Rows read before the failure stay in the answer, so callers have to check `problem` before
      // they take `rows` as complete.
      answer.problem = ProblemOf(SQL_HANDLE_STMT, handle, "reading rows");
      return answer;
    }
    SqlRow row(static_cast<std::size_t>(columns));
    for (SQLSMALLINT c = 0; c < columns; ++c) {
      if (!ReadColumn(handle, static_cast<SQLUSMALLINT>(c + 1),
                      row[static_cast<std::size_t>(c)])) {
        answer.problem = ProblemOf(SQL_HANDLE_STMT, handle, "reading a value");
        return answer;
      }
    }
    answer.rows.push_back(std::move(row));
  }
  return answer;
}

std::optional<SqlProblem> OdbcConnection::Begin() {
  // This sends no work of its own; with autocommit off, the next statement opens the transaction.
  if (SQL_SUCCEEDED(SQLSetConnectAttrW(
          handles_->connection, SQL_ATTR_AUTOCOMMIT,
          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
    return std::nullopt;
  }
  return ProblemOf(SQL_HANDLE_DBC, handles_->connection, "a transaction");
}

std::optional<SqlProblem> OdbcConnection::End(bool commit) {
  std::optional<SqlProblem> problem;
  if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, handles_->connection,
                                commit ? SQL_COMMIT : SQL_ROLLBACK))) {
    problem = ProblemOf(SQL_HANDLE_DBC, handles_->connection, "a commit");
  }
  // This has to follow SQLEndTran: turning autocommit on commits an open transaction, so done
  // first it would defeat a rollback. It also follows ProblemOf, as it would replace the
  // diagnostics.
  SQLSetConnectAttrW(handles_->connection, SQL_ATTR_AUTOCOMMIT,
                     reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  return problem;
}

}  // namespace cli

// SPDX-License-Identifier: MIT
// Where the factory's database is, as PostgreSQL's own clients take it: a
// connection string of keyword=value pairs ("service=factory", or
// "host=db.example dbname=factory user=bench1 sslmode=verify-full"), handed
// whole to the driver's libpq. The password never comes from the command
// line, where every user of the machine can read it: libpq finds it in the
// client's password file or service file. TLS, with the server's name
// checked against its certificate, is asked for unless the connection says
// otherwise (sslmode=...): the driver would not read it from a service file.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The PostgreSQL ODBC driver's name as its installer registers it: the
// Unicode one of this build's architecture.
#if defined(_WIN64)
inline constexpr char kDefaultOdbcDriver[] = "PostgreSQL Unicode(x64)";
#else
inline constexpr char kDefaultOdbcDriver[] = "PostgreSQL Unicode";
#endif

struct DatabaseAddress {
  std::string odbc;     // the ODBC connection string
  std::string problem;  // one line, when there is none
};

// The ODBC connection string for `conninfo` through the driver `driver`
// (kDefaultOdbcDriver when empty); a problem for text that is not
// keyword=value pairs, or names a password.
DatabaseAddress ParseDatabaseAddress(std::string_view conninfo,
                                     std::string_view driver);

}  // namespace cli

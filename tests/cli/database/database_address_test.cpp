// SPDX-License-Identifier: MIT
// --database as PostgreSQL's clients take it, handed to the driver whole;
// a password in it refused, however it is written, since the command line
// is in every user's list of processes.
#include "database_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* name;
  const char* conninfo;
  const char* odbc;     // null: refused
  const char* problem;  // a part of the refusal
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class DatabaseAddressTest : public ::testing::TestWithParam<Case> {};

TEST_P(DatabaseAddressTest, IsHandedOnWholeOrRefused) {
  const cli::DatabaseAddress address =
      cli::ParseDatabaseAddress(GetParam().conninfo, "PostgreSQL Unicode");
  if (GetParam().odbc) {
    EXPECT_EQ(address.problem, "");
    EXPECT_EQ(address.odbc, GetParam().odbc);
  } else {
    EXPECT_EQ(address.odbc, "");
    EXPECT_NE(address.problem.find(GetParam().problem), std::string::npos)
        << address.problem;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Connections, DatabaseAddressTest,
    ::testing::Values(
        Case{"Service", "service=factory",
             "Driver={PostgreSQL "
             "Unicode};SSLMode=verify-full;pqopt={service=factory};",
             nullptr},
        Case{"Pairs", "host=db port=5432 dbname=factory",
             "Driver={PostgreSQL Unicode};SSLMode=verify-full;pqopt={host=db "
             "port=5432 "
             "dbname=factory};",
             nullptr},
        // The driver sets sslmode itself and refuses it among the pairs.
        Case{"SslMode", "host=db sslmode=verify-full port=5432",
             "Driver={PostgreSQL Unicode};SSLMode=verify-full;pqopt={host=db "
             "port=5432};",
             nullptr},
        Case{"SslModeQuoted", "sslmode = 'verify-ca' service=factory",
             "Driver={PostgreSQL Unicode};SSLMode=verify-ca;pqopt={service="
             "factory};",
             nullptr},
        Case{"SslModeUnknown", "host=db sslmode=verify-fully", nullptr,
             "sslmode is one of"},
        Case{"SslModeCarryingAnAttribute", "sslmode='require;Driver={x}'",
             nullptr, "sslmode is one of"},
        // A brace would end the attribute early: ODBC doubles it.
        Case{"BraceInAValue", "application_name='a};Driver={x'",
             "Driver={PostgreSQL "
             "Unicode};SSLMode=verify-full;pqopt={application_name='a}};"
             "Driver={x'};",
             nullptr},
        Case{"Password", "host=db password=secret", nullptr, "password file"},
        Case{"PasswordInCapitals", "host=db PASSWORD = secret", nullptr,
             "password file"},
        Case{"PasswordAfterAQuotedSpace",
             "application_name='a password=x' password=y", nullptr,
             "password file"},
        Case{"NotPairs", "postgresql://bench:secret@db/factory", nullptr,
             "keyword=value"},
        Case{"OpenQuote", "host='db", nullptr, "not closed"},
        Case{"Blank", "  ", nullptr, "needs a connection"}),
    [](const auto& info) { return std::string(info.param.name); });

// A quoted value may hold what looks like a password pair: it is a value.
TEST(DatabaseAddress, APasswordWordInsideAQuotedValueIsAValue) {
  const cli::DatabaseAddress address = cli::ParseDatabaseAddress(
      "application_name='password=x' host=db", "PostgreSQL Unicode");
  EXPECT_EQ(address.problem, "");
}

}  // namespace

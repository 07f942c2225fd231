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
  const char* ssl_mode;  // the driver's attribute; null: refused
  const char* pairs;     // libpq's pairs, before the bounds the bench adds
  const char* problem;   // a part of the refusal
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// What every bench asks of a connection that does not say otherwise.
constexpr char kBounds[] =
    " connect_timeout=5 keepalives=1 keepalives_idle=5 keepalives_interval=2"
    " keepalives_count=3 tcp_user_timeout=10000";

class DatabaseAddressTest : public ::testing::TestWithParam<Case> {};

TEST_P(DatabaseAddressTest, IsHandedOnWholeOrRefused) {
  const cli::DatabaseAddress address =
      cli::ParseDatabaseAddress(GetParam().conninfo, "PostgreSQL Unicode");
  if (GetParam().ssl_mode) {
    EXPECT_EQ(address.problem, "");
    EXPECT_EQ(address.odbc,
              std::string("Driver={PostgreSQL Unicode};SSLMode=") +
                  GetParam().ssl_mode + ";pqopt={" + GetParam().pairs +
                  kBounds + "};");
  } else {
    EXPECT_EQ(address.odbc, "");
    EXPECT_NE(address.problem.find(GetParam().problem), std::string::npos)
        << address.problem;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Connections, DatabaseAddressTest,
    ::testing::Values(
        Case{"Service", "service=factory", "verify-full", "service=factory",
             nullptr},
        Case{"Pairs", "host=db port=5432 dbname=factory", "verify-full",
             "host=db port=5432 dbname=factory", nullptr},
        // The driver sets sslmode itself and refuses it among the pairs.
        Case{"SslMode", "host=db sslmode=disable port=5432", "disable",
             "host=db port=5432", nullptr},
        Case{"SslModeQuoted", "sslmode = 'verify-ca' service=factory",
             "verify-ca", "service=factory", nullptr},
        Case{"SslModeUnknown", "host=db sslmode=verify-fully", nullptr, nullptr,
             "sslmode is one of"},
        Case{"SslModeCarryingAnAttribute", "sslmode='require;Driver={x}'",
             nullptr, nullptr, "sslmode is one of"},
        // A brace would end the attribute early: ODBC doubles it.
        Case{"BraceInAValue", "application_name='a};Driver={x'", "verify-full",
             "application_name='a}};Driver={x'", nullptr},
        Case{"Password", "host=db password=secret", nullptr, nullptr,
             "password file"},
        Case{"PasswordInCapitals", "host=db PASSWORD = secret", nullptr,
             nullptr, "password file"},
        Case{"PasswordAfterAQuotedSpace",
             "application_name='a password=x' password=y", nullptr, nullptr,
             "password file"},
        Case{"NotPairs", "postgresql://bench:secret@db/factory", nullptr,
             nullptr, "keyword=value"},
        Case{"OpenQuote", "host='db", nullptr, nullptr, "not closed"},
        Case{"Blank", "  ", nullptr, nullptr, "needs a connection"}),
    [](const auto& info) { return std::string(info.param.name); });

// No driver named: the one its installer registers for this build.
TEST(DatabaseAddress, WithoutADriverNameTheRegisteredOneIsAskedFor) {
  const cli::DatabaseAddress address =
      cli::ParseDatabaseAddress("service=factory", "");
  EXPECT_EQ(address.odbc.rfind(
                std::string("Driver={") + cli::kDefaultOdbcDriver + "};", 0),
            0u)
      << address.odbc;
}

// A bound the connection gives itself stands; the others are added.
TEST(DatabaseAddress, ABoundTheConnectionGivesStands) {
  const cli::DatabaseAddress address = cli::ParseDatabaseAddress(
      "host=db CONNECT_TIMEOUT=30 keepalives=0", "PostgreSQL Unicode");
  EXPECT_EQ(
      address.odbc,
      "Driver={PostgreSQL Unicode};SSLMode=verify-full;pqopt={host=db "
      "CONNECT_TIMEOUT=30 keepalives=0 keepalives_idle=5 "
      "keepalives_interval=2 keepalives_count=3 tcp_user_timeout=10000};");
}

// A quoted value may hold what looks like a password pair: it is a value.
TEST(DatabaseAddress, APasswordWordInsideAQuotedValueIsAValue) {
  const cli::DatabaseAddress address = cli::ParseDatabaseAddress(
      "application_name='password=x' host=db", "PostgreSQL Unicode");
  EXPECT_EQ(address.problem, "");
}

}  // namespace

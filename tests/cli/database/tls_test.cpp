// SPDX-License-Identifier: MIT
// A bench reaches the factory's server over TLS with the server's name
// checked against its certificate (verify-full, unless the connection names
// another sslmode), through the ODBC driver's libpq, as docs/production.md
// sets it up, with its pairs on the command line or in a service file: the
// right authority and name are taken; an address the certificate does not
// name, or another authority, is refused before anything is sent.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/factory_database.h"
#include "support/process_run.h"
#include "support/temp_directory.h"

namespace {

struct Case {
  const char* name;
  const char* host;
  const char* authority;  // the bench's root certificate
  const char* refusal;    // a part of it; null: connects, with TLS
  bool service = false;   // all of it from the client's service file
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class TlsTest : public ::testing::TestWithParam<Case> {
 protected:
  TlsTest() {
    for (const char* authority : {"factory-ca", "other-ca"}) {
      Openssl(std::string("req -x509 -newkey ec -pkeyopt "
                          "ec_paramgen_curve:prime256v1 -nodes -days 2 "
                          "-subj /CN=") +
              authority + " -keyout " + certs_ / authority + ".key -out " +
              certs_ / authority + ".crt");
    }
    WriteWholeFile(certs_ / "names", "subjectAltName=DNS:localhost\n");
    Openssl(
        "req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
        "-subj /CN=localhost -keyout " +
        certs_ / "server.key" + " -out " + certs_ / "server.csr");
    Openssl("x509 -req -days 2 -in " + certs_ / "server.csr" + " -CA " +
            certs_ / "factory-ca.crt" + " -CAkey " + certs_ / "factory-ca.key" +
            " -CAcreateserial -extfile " + certs_ / "names" + " -out " +
            certs_ / "server.crt");
    PostgresServer& server = factory_.server;
    server.PutServerFile("server.crt", ReadWholeFile(certs_ / "server.crt"),
                         0644);
    server.PutServerFile("server.key", ReadWholeFile(certs_ / "server.key"),
                         0600);
    server.Sql("ALTER SYSTEM SET ssl = on");
    server.Sql("ALTER SYSTEM SET ssl_cert_file = 'server.crt'");
    server.Sql("ALTER SYSTEM SET ssl_key_file = 'server.key'");
    server.Sql("SELECT pg_reload_conf()");
    // The password file names the host as the connection does.
    std::ofstream(server.PasswordFile(), std::ios::app)
        << "localhost:" << server.Port() << ":*:" << PostgresServer::kOwner
        << ":" << PostgresServer::kOwnerPassword << "\n";
  }

  void Openssl(const std::string& arguments) {
    const ProcessRun run = RunCommand("openssl " + arguments);
    ASSERT_EQ(run.status, 0) << run.out;
  }

  TempDirectory certs_;
  FactoryDatabase factory_;
};

TEST_P(TlsTest, TheServersNameAndAuthorityAreChecked) {
  // No sslmode: the companion asks for verify-full itself.
  const std::string pairs = std::string("host=") + GetParam().host +
                            " port=" + std::to_string(factory_.server.Port()) +
                            " user=owner dbname=factory sslrootcert=" +
                            certs_ / GetParam().authority + ".crt";
  std::string conninfo = pairs;
  if (GetParam().service) {
    std::string lines = "[factory]\n" + pairs + "\n";
    for (char& c : lines) c = c == ' ' ? '\n' : c;
    WriteWholeFile(factory_.server.ServiceFile(), lines);
    conninfo = "service=factory";
  }
  const cli::DatabaseAddress address =
      cli::ParseDatabaseAddress(conninfo, cli::kDefaultOdbcDriver);
  cli::SqlProblem problem;
  auto db = cli::OdbcConnection::Open(address.odbc, problem);
  if (GetParam().refusal) {
    EXPECT_FALSE(db);
    EXPECT_NE(problem.message.find(GetParam().refusal), std::string::npos)
        << problem.message;
    return;
  }
  ASSERT_TRUE(db) << problem.message;
  const cli::SqlAnswer answer =
      db->Run("SELECT ssl::text FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
  ASSERT_FALSE(answer.problem);
  ASSERT_EQ(answer.rows.size(), 1u);
  EXPECT_EQ(answer.rows[0][0], "true");
}

INSTANTIATE_TEST_SUITE_P(
    Connections, TlsTest,
    ::testing::Values(
        Case{"TheNameItsCertificateGives", "localhost", "factory-ca", nullptr},
        Case{"AnAddressItsCertificateDoesNotName", "127.0.0.1", "factory-ca",
             "does not match host name"},
        Case{"AnotherAuthority", "localhost", "other-ca",
             "certificate verify failed"},
        Case{"AnotherAuthorityInTheServiceFile", "localhost", "other-ca",
             "certificate verify failed", true},
        Case{"TheServiceFile", "localhost", "factory-ca", nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

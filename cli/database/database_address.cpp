// SPDX-License-Identifier: MIT
#include "database_address.h"

#include <algorithm>
#include <string>
#include <vector>

namespace cli {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' ||
         c == '\v';
}

bool IsKeywordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// An ODBC attribute's value in braces, where only '}' needs doubling.
std::string Braced(std::string_view text) {
  std::string braced = "{";
  for (const char c : text) {
    braced += c;
    if (c == '}') braced += '}';
  }
  return braced + "}";
}

struct Pair {
  std::string keyword;  // in lower case
  std::string value;    // unquoted, unescaped
  std::string_view text;
};

// The value that starts at `conninfo[i]`, `i` then past it, as libpq reads
// it: in single quotes it may hold spaces, and \' and \\ stand for
// themselves. False for a quote that is not closed.
bool ReadValue(std::string_view conninfo, std::size_t& i, std::string& value) {
  const bool quoted = i < conninfo.size() && conninfo[i] == '\'';
  if (quoted) ++i;
  while (i < conninfo.size() &&
         (quoted ? conninfo[i] != '\'' : !IsSpace(conninfo[i]))) {
    if (conninfo[i] == '\\' && i + 1 < conninfo.size()) ++i;
    value += conninfo[i++];
  }
  if (!quoted) return true;
  if (i == conninfo.size()) return false;
  ++i;
  return true;
}

// The keyword=value pairs of `conninfo`, or a problem line when it is not
// such pairs.
std::string ReadPairs(std::string_view conninfo, std::vector<Pair>& pairs) {
  std::size_t i = 0;
  while (true) {
    while (i < conninfo.size() && IsSpace(conninfo[i])) ++i;
    if (i == conninfo.size()) break;
    const std::size_t start = i;
    while (i < conninfo.size() && IsKeywordChar(conninfo[i])) ++i;
    Pair pair;
    pair.keyword = std::string(conninfo.substr(start, i - start));
    while (i < conninfo.size() && IsSpace(conninfo[i])) ++i;
    if (pair.keyword.empty() || i == conninfo.size() || conninfo[i] != '=') {
      return "--database takes keyword=value pairs, such as "
             "'service=factory'";
    }
    for (char& c : pair.keyword) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    ++i;
    while (i < conninfo.size() && IsSpace(conninfo[i])) ++i;
    if (!ReadValue(conninfo, i, pair.value)) {
      return "--database has a quote that is not closed";
    }
    pair.text = conninfo.substr(start, i - start);
    pairs.push_back(std::move(pair));
  }
  if (pairs.empty()) {
    return "--database needs a connection, such as 'service=factory'";
  }
  return {};
}

// What a bench asks of the connection unless it says otherwise: a server
// that takes the connection and never answers, or a peer gone with its
// network, ends a call within seconds rather than when TCP gives up, so
// that the line's bound on asking again holds.
constexpr std::pair<const char*, const char*> kBounds[] = {
    {"connect_timeout", "5"},  {"keepalives", "1"},
    {"keepalives_idle", "5"},  {"keepalives_interval", "2"},
    {"keepalives_count", "3"}, {"tcp_user_timeout", "10000"},
};

bool IsSslMode(const std::string& value) {
  for (const char* mode :
       {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"}) {
    if (value == mode) return true;
  }
  return false;
}

}  // namespace

DatabaseAddress ParseDatabaseAddress(std::string_view conninfo,
                                     std::string_view driver) {
  DatabaseAddress address;
  std::vector<Pair> pairs;
  address.problem = ReadPairs(conninfo, pairs);
  if (!address.problem.empty()) return address;
  // The driver's libpq reads the pairs itself (pqopt), so every keyword
  // libpq knows means what PostgreSQL's documentation says it means; but
  // the driver sets sslmode itself, refuses it there and overrides a
  // service file's with its own default (no TLS): it goes as the driver's
  // attribute, and is verify-full unless the connection says otherwise.
  std::string pqopt;
  std::string ssl_mode = "verify-full";
  for (const Pair& pair : pairs) {
    if (pair.keyword == "password") {
      address.problem =
          "--database does not take a password, which every user could "
          "read in the list of processes: put it in the client's password "
          "file (~/.pgpass, on Windows %APPDATA%\\postgresql\\pgpass.conf) "
          "or its service file";
      return address;
    }
    if (pair.keyword == "sslmode") {
      if (!IsSslMode(pair.value)) {
        address.problem =
            "--database: sslmode is one of disable, allow, "
            "prefer, require, verify-ca and verify-full";
        return address;
      }
      ssl_mode = pair.value;
      continue;
    }
    if (!pqopt.empty()) pqopt += ' ';
    pqopt += pair.text;
  }
  for (const auto& bound : kBounds) {
    const std::string keyword = bound.first;
    const bool given =
        std::any_of(pairs.begin(), pairs.end(),
                    [&](const Pair& p) { return p.keyword == keyword; });
    if (!given) pqopt += " " + keyword + "=" + bound.second;
  }

  address.odbc =
      "Driver=" + Braced(driver.empty() ? kDefaultOdbcDriver : driver) + ";";
  address.odbc += "SSLMode=" + ssl_mode + ";";
  address.odbc += "pqopt=" + Braced(pqopt) + ";";
  return address;
}

}  // namespace cli

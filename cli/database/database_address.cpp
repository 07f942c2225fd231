// SPDX-License-Identifier: MIT
#include "database_address.h"

#include <string>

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

// Reads the keywords of libpq's keyword=value form as libpq does (a value
// in single quotes may hold spaces, with \' and \\), to find what is not
// such a pair, and the one keyword refused here.
std::string Problem(std::string_view conninfo) {
  std::size_t i = 0;
  bool any = false;
  while (true) {
    while (i < conninfo.size() && IsSpace(conninfo[i])) ++i;
    if (i == conninfo.size()) break;
    const std::size_t start = i;
    while (i < conninfo.size() && IsKeywordChar(conninfo[i])) ++i;
    std::string keyword(conninfo.substr(start, i - start));
    while (i < conninfo.size() && IsSpace(conninfo[i])) ++i;
    if (keyword.empty() || i == conninfo.size() || conninfo[i] != '=') {
      return "--database takes keyword=value pairs, such as "
             "'service=factory'";
    }
    for (char& c : keyword) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (keyword == "password") {
      return "--database does not take a password, which every user could "
             "read in the list of processes: put it in the client's "
             "password file (~/.pgpass, on Windows "
             "%APPDATA%\\postgresql\\pgpass.conf) or its service file";
    }
    ++i;
    while (i < conninfo.size() && IsSpace(conninfo[i])) ++i;
    if (i < conninfo.size() && conninfo[i] == '\'') {
      for (++i; i < conninfo.size() && conninfo[i] != '\''; ++i) {
        if (conninfo[i] == '\\' && i + 1 < conninfo.size()) ++i;
      }
      if (i == conninfo.size()) {
        return "--database has a quote that is not closed";
      }
      ++i;
    } else {
      while (i < conninfo.size() && !IsSpace(conninfo[i])) {
        if (conninfo[i] == '\\' && i + 1 < conninfo.size()) ++i;
        ++i;
      }
    }
    any = true;
  }
  if (!any) return "--database needs a connection, such as 'service=factory'";
  return {};
}

}  // namespace

DatabaseAddress ParseDatabaseAddress(std::string_view conninfo,
                                     std::string_view driver) {
  DatabaseAddress address;
  address.problem = Problem(conninfo);
  if (!address.problem.empty()) return address;
  // The driver's libpq reads the pairs itself (pqopt), so every keyword
  // libpq knows means what PostgreSQL's documentation says it means.
  address.odbc =
      "Driver=" + Braced(driver) + ";pqopt=" + Braced(conninfo) + ";";
  return address;
}

}  // namespace cli

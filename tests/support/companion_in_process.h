// SPDX-License-Identifier: MIT
// The companion's commands run in the test's own process, over whatever USB
// host the test installed: its arguments parsed as the program parses them,
// its two streams kept apart, and its files under a private data directory.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "companion_lines.h"
#include "exit_status.h"
#include "support/scoped_variable.h"
#include "support/temp_directory.h"
#include "usb_session.h"

namespace companion {

// Real USB as far as the commands can tell: no simulated EEPROM to show, and
// Linux's permission hint.
class TestSession : public cli::UsbSession {
 public:
  explicit TestSession(const char* hint = cli::kPermissionHint) : hint_(hint) {}
  cli::EepromReader SimulatedEeprom() const override { return {}; }
  const char* PermissionHint() const override { return hint_; }
  bool WaitForPlugChange(std::chrono::milliseconds) const override {
    return false;
  }

 private:
  const char* hint_;
};

struct Ran {
  int status;
  std::string out;
  std::string err;

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }
  std::string LastLine() const {
    const auto lines = Lines();
    return lines.empty() ? "" : lines.back();
  }
};

inline Ran RunInProcess(const std::vector<std::string>& arguments,
                        const cli::UsbSession& session) {
  const cli::ParseResult parsed = cli::ParseCommandLine(arguments);
  if (!parsed.ok) return {cli::kExitUsage, "", parsed.error};
  std::ostringstream out;
  std::ostringstream err;
  const int status = parsed.entry->handler({parsed.command, session, out, err});
  return {status, out.str(), err.str()};
}

inline Ran RunInProcess(const std::vector<std::string>& arguments) {
  return RunInProcess(arguments, TestSession());
}

// A fresh directory as XDG_DATA_HOME for the test's lifetime.
class DataHome {
 public:
  const std::string& path() const { return dir_.Path(); }
  std::string Backups() const { return dir_ / "lumovar710/backups"; }

 private:
  TempDirectory dir_;
  ScopedVariable variable_{"XDG_DATA_HOME", dir_.Path().c_str()};
};

}  // namespace companion

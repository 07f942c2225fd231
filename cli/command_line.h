// SPDX-License-Identifier: MIT
// Reading the companion's arguments against its command table.
#pragma once

#include <string>
#include <vector>

#include "command_table.h"

namespace cli {

struct ParseResult {
  bool ok;
  const CommandEntry* entry;  // what runs, when ok
  Command command;
  std::string error;  // one line naming the wrong word, when !ok
};

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace cli

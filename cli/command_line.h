// What the companion was asked to do, read from its arguments.
#pragma once

#include <string>
#include <vector>

namespace cli {

enum class Action { Help, Version, List, Image, Program };

struct Command {
  Action action = Action::Help;
  bool simulate = false;
  std::string output;  // image: write the raw bytes here instead
};

struct ParseResult {
  bool ok;
  Command command;
  std::string error;  // one line naming the wrong word, when !ok
};

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);

extern const char kUsage[];

}  // namespace cli

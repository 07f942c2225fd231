// SPDX-License-Identifier: MIT
#include "command_line.h"

namespace cli {
namespace {

const CommandEntry* CommandNamed(const std::string& word) {
  for (const CommandEntry& entry : Commands()) {
    if (word == entry.name) return &entry;
  }
  return nullptr;
}

// The commands that take kOutputOption, as the message that it goes with no
// other names them.
std::string CommandsTakingOutput() {
  std::string names;
  for (const CommandEntry& entry : Commands()) {
    if (!entry.options.output) continue;
    if (!names.empty()) names += " or ";
    names += entry.name;
  }
  return names;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
  Command command;
  bool have_output = false;
  const auto fail = [](const std::string& error) {
    return ParseResult{false, {}, error};
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == kHelpCommand.name || word == "-h") {
      return {true, Command{&kHelpCommand, false, {}}, {}};
    } else if (word == kVersionCommand.name) {
      return {true, Command{&kVersionCommand, false, {}}, {}};
    } else if (word == kSimulateOption) {
      command.simulate = true;
    } else if (word == kVerboseOption) {
      command.verbose = true;
    } else if (word == kOutputOption) {
      if (i + 1 == arguments.size()) {
        return fail(std::string(kOutputOption) + " needs a file name");
      }
      command.output = arguments[++i];
      have_output = true;
    } else if (word.rfind("-", 0) == 0) {
      return fail("unknown option '" + word + "'");
    } else if (command.entry) {
      return fail("unexpected word '" + word + "'");
    } else if (const CommandEntry* entry = CommandNamed(word)) {
      command.entry = entry;
    } else {
      return fail("unknown command '" + word + "'");
    }
  }
  if (!command.entry) return fail("no command given (try --help)");
  if (have_output && !command.entry->options.output) {
    return fail(std::string(kOutputOption) + " goes only with " +
                CommandsTakingOutput());
  }
  return {true, command, {}};
}

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "command_line.h"

#include <algorithm>
#include <set>

namespace cli {
namespace {

const CommandEntry* CommandNamed(const std::string& word) {
  for (const CommandEntry& entry : Commands()) {
    if (word == entry.name) return &entry;
  }
  return nullptr;
}

const OptionEntry* OptionNamed(const std::string& word) {
  for (const OptionEntry& option : Options()) {
    if (word == option.name) return &option;
  }
  return nullptr;
}

// The commands that take an option, as the message that it goes with no
// other names them.
std::string CommandsTaking(bool CommandOptions::*goes_with) {
  std::string names;
  for (const CommandEntry& entry : Commands()) {
    if (!(entry.options.*goes_with)) continue;
    if (!names.empty()) names += ", ";
    names += entry.name;
  }
  const std::size_t last = names.rfind(", ");
  if (last != std::string::npos) names.replace(last, 2, " or ");
  return names;
}

ParseResult Failed(const std::string& error) {
  return {false, nullptr, {}, error};
}

// An empty word where a value or a file belongs, as "$GOLDEN" gives when the
// variable is empty or unset: taken as no word, it would change what runs
// (verify against the built-in image, restore the next word's file).
ParseResult EmptyWord(const std::string& what_is_needed) {
  return Failed(what_is_needed + ", not an empty word");
}

// What the command itself allows of what was given.
std::string Mismatch(const CommandEntry& entry, const Command& command,
                     const std::set<const OptionEntry*>& given) {
  const CommandOptions& takes = entry.options;
  for (const OptionEntry& option : Options()) {
    if (given.count(&option) && option.goes_with &&
        !(takes.*option.goes_with)) {
      return std::string(option.name) + " goes only with " +
             CommandsTaking(option.goes_with);
    }
  }
  if (takes.file == FileArgument::Required && command.file.empty()) {
    return std::string(entry.name) + " needs " + takes.word_needed;
  }
  return {};
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
  const CommandEntry* entry = nullptr;
  Command command;
  std::set<const OptionEntry*> given;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == kHelpCommand.name || word == "-h") {
      return {true, &kHelpCommand, {}, {}};
    } else if (word == kVersionCommand.name) {
      return {true, &kVersionCommand, {}, {}};
    } else if (const OptionEntry* option = OptionNamed(word)) {
      // A second value would silently win over the first.
      if (!given.insert(option).second) return Failed(word + " is given twice");
      if (!option->value) {
        command.*option->flag = true;
      } else if (i + 1 == arguments.size()) {
        return Failed(word + " needs " + option->needs);
      } else if (arguments[i + 1].empty()) {
        return EmptyWord(word + " needs " + option->needs);
      } else {
        command.*option->text = arguments[++i];
      }
    } else if (word.rfind("-", 0) == 0) {
      return Failed("unknown option '" + word + "'");
    } else if (!entry) {
      entry = CommandNamed(word);
      if (!entry) return Failed("unknown command '" + word + "'");
    } else if (entry->options.file != FileArgument::None &&
               command.file.empty()) {
      if (word.empty()) {
        return EmptyWord(std::string(entry->name) + " takes " +
                         entry->options.word_needed);
      }
      command.file = word;
    } else {
      return Failed("unexpected word '" + word + "'");
    }
  }
  if (!entry) return Failed("no command given (try --help)");
  const std::string mismatch = Mismatch(*entry, command, given);
  if (!mismatch.empty()) return Failed(mismatch);
  return {true, entry, command, {}};
}

}  // namespace cli

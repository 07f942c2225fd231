// SPDX-License-Identifier: MIT
// The companion's commands, each described once: the word that asks for it,
// its lines in the usage text, the options it takes and what runs it.
// Parsing, --help and dispatch all read this one table.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace cli {

class UsbSession;
struct CommandEntry;

// What the companion was asked to do, read from its arguments.
struct Command {
  const CommandEntry* entry = nullptr;  // what runs
  bool simulate = false;
  std::string output;    // image: write the raw bytes here instead
  bool verbose = false;  // the request log on standard error
};

// What a command runs with.
struct CommandRun {
  const Command& command;
  const UsbSession& usb;
  std::ostream& out;
  std::ostream& err;
};

// Option words that the parser and the usage text share.
constexpr char kSimulateOption[] = "--simulate";
constexpr char kVerboseOption[] = "--verbose";
constexpr char kOutputOption[] = "--output";  // the file a command writes

// The options that go with some commands only.
struct CommandOptions {
  bool output = false;  // kOutputOption FILE
};

struct CommandEntry {
  const char* name;
  const char* usage;  // what it does: the usage text's lines, '\n' between
  CommandOptions options;
  int (*handler)(const CommandRun& run);  // returns the exit status
};

// list, image and program, in the usage text's order.
std::span<const CommandEntry> Commands();

// What --help and --version ask for, whatever else is given; named by their
// option, and listed among the options.
extern const CommandEntry kHelpCommand;
extern const CommandEntry kVersionCommand;

}  // namespace cli

// SPDX-License-Identifier: MIT
// The companion's commands and options, each described once: the word that
// asks for it, its lines in the usage text, what it takes and what runs it.
// Parsing, --help and dispatch all read these two tables.
#pragma once

#include <span>

#include "command.h"

namespace cli {

// What else a command takes, besides the options every command takes.
enum class FileArgument { None, Optional, Required };

struct CommandOptions {
  bool output = false;      // --output FILE
  bool device = false;      // --device PATH
  bool no_backup = false;   // --no-backup
  bool line = false;        // --serials FIRST, --log FILE
  bool force = false;       // --force
  bool database = false;    // --database CONNECTION, --odbc-driver NAME
  bool series = false;      // --series NAME
  bool range = false;       // --first FIRST, --last LAST
  bool bench = false;       // --bench ROLE
  bool keep_going = false;  // --keep-going
  FileArgument file = FileArgument::None;
  // What the word after the command is, in the usage and its messages.
  const char* word = "FILE";
  const char* word_needed = "an image file";
};

struct CommandEntry {
  const char* name;
  const char* usage;  // what it does: the usage text's lines, '\n' between
  CommandOptions options;
  int (*handler)(const CommandRun& run);  // returns the exit status
  // Whether requests may have gone to a converter once it succeeded (a
  // failure's status already says so), for the status when its output is
  // lost: false for what never sends one (list, image, --help).
  bool sends = false;
};

// An option word: a flag, or one that takes the next word as its value.
struct OptionEntry {
  const char* name;
  const char* value;  // what the value is called in the usage; null: a flag
  const char* needs;  // what the value is, for the message when it is missing
  const char* usage;
  bool Command::*flag;              // where a flag goes
  std::string Command::*text;       // where a value goes
  bool CommandOptions::*goes_with;  // the commands that take it; null: all
};

// list, image, read, program, restore, verify and watch, in the usage
// text's order.
std::span<const CommandEntry> Commands();

// Every option but --help and --version, in the usage text's order.
std::span<const OptionEntry> Options();

// What --help and --version ask for, whatever else is given; named by their
// option, and listed among the options.
extern const CommandEntry kHelpCommand;
extern const CommandEntry kVersionCommand;

}  // namespace cli

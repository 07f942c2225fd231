// SPDX-License-Identifier: MIT
#include "usage_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "command_table.h"

namespace cli {
namespace {

// Builds the help text from the command and option tables, so an entry added there shows up here
// by itself. Usage turns table entries into headings with their texts, then hands the two groups
// to Columns separately, so that each is aligned to its own longest heading. OptionText goes back
// to the command table to name the commands an option goes with.
struct UsageRow {
  std::string heading;
  std::string text;  // lines, '\n' between
};

// Two columns: the headings indented by two, every line of the texts two
// past the longest heading.
std::string Columns(const std::vector<UsageRow>& rows) {
  std::size_t width = 0;
  for (const UsageRow& row : rows) width = std::max(width, row.heading.size());
  // With a longest heading of 9 characters the texts start at column 13, counted from 0.
  const std::string indent(2 + width + 2, ' ');
  std::string text;
  for (const UsageRow& row : rows) {
    std::string lead = "  " + row.heading;
    lead.resize(indent.size(), ' ');
    // The heading leads the first line only; the loop's step swaps in blanks for the rest. An
    // empty text still gives its heading a line.
    for (std::size_t start = 0;; lead = indent) {
      const std::size_t end = row.text.find('\n', start);
      // On the last line `end` is npos, and substr cuts the oversized count to what is left.
      text += lead + row.text.substr(start, end - start) + '\n';
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return text;
}

std::string CommandHeading(const CommandEntry& entry) {
  switch (entry.options.file) {
    case FileArgument::Required:
      return std::string(entry.name) + " " + entry.options.word;
    case FileArgument::Optional:
      return std::string(entry.name) + " [" + entry.options.word + "]";
    case FileArgument::None:
      break;
  }
  return entry.name;
}

// An option that goes with some commands only names them on its last line.
std::string OptionText(const OptionEntry& option) {
  std::string text = option.usage;
  if (!option.goes_with) return text;
  std::string names;
  for (const CommandEntry& entry : Commands()) {
    // `goes_with` points to a member of the command's options, so one loop serves whichever option
    // is asked about.
    if (!(entry.options.*option.goes_with)) continue;
    names += names.empty() ? "" : ", ";
    names += entry.name;
  }
  return text + "\n(" + names + ")";
}

}  // namespace

std::string Usage() {
  std::vector<UsageRow> commands;
  for (const CommandEntry& entry : Commands()) {
    commands.push_back({CommandHeading(entry), entry.usage});
  }
  std::vector<UsageRow> options;
  for (const OptionEntry& option : Options()) {
    std::string heading = option.name;
    if (option.value) heading += std::string(" ") + option.value;
    options.push_back({heading, OptionText(option)});
  }
  options.push_back({kHelpCommand.name, kHelpCommand.usage});
  options.push_back({kVersionCommand.name, kVersionCommand.usage});
  return "Usage: lumovar710 [OPTIONS] COMMAND [WORD]\n\nCommands:\n" +
         Columns(commands) + "\nOptions:\n" + Columns(options) +
         "\nExit status, and where backups and serial counters are kept:\n"
         "see the manual page lumovar710(1) or the README.\n";
}

}  // namespace cli

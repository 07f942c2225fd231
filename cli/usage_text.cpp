// SPDX-License-Identifier: MIT
#include "usage_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "command_table.h"

namespace cli {
namespace {

constexpr char kSimulateUsage[] =
    "use one virtual converter with the chip vendor's default\n"
    "identity instead of the USB bus (not in the Windows\n"
    "build)";

constexpr char kVerboseUsage[] =
    "log each EEPROM request on standard error as the driver\n"
    "stand-in and the USB host pass it on (accepted and\n"
    "without effect in the Windows build)";

struct UsageRow {
  std::string heading;
  std::string_view text;  // lines, '\n' between
};

// Two columns: the headings indented by two, every line of the texts two
// past the longest heading.
std::string Columns(const std::vector<UsageRow>& rows) {
  std::size_t width = 0;
  for (const UsageRow& row : rows) width = std::max(width, row.heading.size());
  const std::string indent(2 + width + 2, ' ');
  std::string text;
  for (const UsageRow& row : rows) {
    std::string lead = "  " + row.heading;
    lead.resize(indent.size(), ' ');
    for (std::size_t start = 0;; lead = indent) {
      const std::size_t end = row.text.find('\n', start);
      text += lead + std::string(row.text.substr(start, end - start)) + '\n';
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  return text;
}

std::string CommandHeading(const CommandEntry& entry) {
  std::string heading = entry.name;
  if (entry.options.output) {
    heading += std::string(" [") + kOutputOption + " FILE]";
  }
  return heading;
}

}  // namespace

std::string Usage() {
  std::vector<UsageRow> commands;
  for (const CommandEntry& entry : Commands()) {
    commands.push_back({CommandHeading(entry), entry.usage});
  }
  const std::vector<UsageRow> options = {
      {kSimulateOption, kSimulateUsage},
      {kVerboseOption, kVerboseUsage},
      {kHelpCommand.name, kHelpCommand.usage},
      {kVersionCommand.name, kVersionCommand.usage},
  };
  return "Usage: lumovar710 [" + std::string(kSimulateOption) + "] [" +
         kVerboseOption + "] COMMAND [OPTIONS]\n\nCommands:\n" +
         Columns(commands) + "\nOptions:\n" + Columns(options);
}

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "companion_lines.h"

#include <cstdio>

#include "exit_status.h"
#include "terminal_text.h"

namespace cli {

std::string ReplugHint(std::uint16_t vendor_id, std::uint16_t product_id) {
  // Two 16-bit IDs give four hex digits each, so the text is 9 characters, as in 0403:EC70, and
  // fits with its terminator.
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04X:%04X", vendor_id, product_id);
  return std::string(kProgramName) +
         "unplug the converter and plug it in again; it comes back as " + ids;
}

int RefuseInput(std::ostream& err, const std::string& problem) {
  err << kProgramName << TerminalText(problem) << '\n';
  return kExitUsage;
}

}  // namespace cli

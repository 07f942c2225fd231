// SPDX-License-Identifier: MIT
#include "output_check.h"

#include "companion_lines.h"
#include "exit_status.h"

namespace cli {

int StatusAfterOutput(int status, bool sends, std::ostream& out,
                      std::ostream& err) {
  // What is still in a buffer is only lost once this fails.
  out.flush();
  err.flush();
  if (out && err) return status;
  if (!out) {
    err << kProgramName
        << "standard output could not be written; what it shows is "
           "incomplete"
        << std::endl;
  }
  if (status != kExitOk) return status;
  return sends ? kExitFailed : kExitUsage;
}

}  // namespace cli

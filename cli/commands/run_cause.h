// SPDX-License-Identifier: MIT
// Why a run failed, in words a user can act on: the line that the companion
// prints before the outcome text.
#pragma once

#include <string>

#include "run_report.h"

namespace cli {

// The cause of a failed run, without the program's name; empty when there
// is nothing to add to the outcome text (success, or a port name prefix
// that does not fit, which the text says itself). `permission_hint` is the
// platform's advice when permission to open was denied, or null.
std::string RunCause(const lumovar::RunReport& report,
                     const char* permission_hint);

}  // namespace cli

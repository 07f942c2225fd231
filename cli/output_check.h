// SPDX-License-Identifier: MIT
// The companion's last word on its own output: every command's lines, its
// raw bytes and its request log are only shown when standard output and
// standard error took them.
#pragma once

#include <ostream>

namespace cli {

// The exit status once a command is done: `status` as it gave it, unless
// `out` or `err` failed to take all that was written to them (a full disk,
// a closed pipe), then said on `err` while it can and never a success: 1
// when requests may have gone to a converter (`sends`), else 2.
int StatusAfterOutput(int status, bool sends, std::ostream& out,
                      std::ostream& err);

}  // namespace cli

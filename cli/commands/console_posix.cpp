// SPDX-License-Identifier: MIT
#include <unistd.h>

#include "console.h"

namespace cli {

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace cli

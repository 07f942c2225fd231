// SPDX-License-Identifier: MIT
#include <io.h>
#include <stdio.h>

#include "console.h"

namespace cli {

bool OutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

}  // namespace cli

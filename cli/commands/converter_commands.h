// SPDX-License-Identifier: MIT
// The commands that work on one converter: read, program, restore and
// verify. Each chooses its converter (--device, or the first that fits),
// holds it open for the whole command, and ends with an outcome line, the
// cause of a failure on the line before it.
#pragma once

#include "command.h"

namespace cli {

int ReadCommand(const CommandRun& run);
int ProgramCommand(const CommandRun& run);
int RestoreCommand(const CommandRun& run);
int VerifyCommand(const CommandRun& run);

}  // namespace cli

// SPDX-License-Identifier: MIT
// The commands that set up the factory database and read its record: none
// sends anything to a converter.
#pragma once

#include "command.h"

namespace cli {

// Creates or upgrades the schema and the bench role (an owner's command).
int SetupDatabaseCommand(const CommandRun& run);

// A new series from --first to --last, named --series.
int AddSeriesCommand(const CommandRun& run);

// A login role for a bench, --bench, that may take serials and record runs.
int AddBenchCommand(const CommandRun& run);

// Where and when a serial, or the chip with that ID, was programmed.
int LookupCommand(const CommandRun& run);

}  // namespace cli

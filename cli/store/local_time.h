// SPDX-License-Identifier: MIT
// The time now, on the user's clock, as backups' names and the production
// line's rows show it; and in UTC, as the factory database records it.
#pragma once

#include <string>

namespace cli {

// `format` as strftime takes it, e.g. "%Y%m%d-%H%M%S".
std::string LocalTimeNow(const char* format);

// The time now in UTC as ISO 8601 ("2026-12-18T12:48:15Z"), for what
// another machine reads: Windows' strftime has no numeric offset (%z gives
// the zone's name there).
std::string UtcTimeNow();

}  // namespace cli

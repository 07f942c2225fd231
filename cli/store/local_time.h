// SPDX-License-Identifier: MIT
// The time now, on the user's clock, as backups' names and the production
// line's rows show it.
#pragma once

#include <string>

namespace cli {

// `format` as strftime takes it, e.g. "%Y%m%d-%H%M%S".
std::string LocalTimeNow(const char* format);

}  // namespace cli

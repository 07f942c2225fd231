// SPDX-License-Identifier: MIT
// The text that --help shows, made from the command table.
#pragma once

#include <string>

namespace cli {

std::string Usage();

}  // namespace cli

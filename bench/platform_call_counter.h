// SPDX-License-Identifier: MIT
// Counts the platform calls that the core makes (see the linker's --wrap in
// CMakeLists.txt).
#pragma once

#include <cstdint>

std::uint64_t PlatformCalls();

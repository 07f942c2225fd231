// SPDX-License-Identifier: MIT
// An icon as the system draws it, to see its colours and transparency.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// The icon drawn at its size over a background colour: 0xRRGGBB pixels,
// row by row from the top; empty if drawing failed.
std::vector<std::uint32_t> DrawnIcon(HICON icon, int size,
                                     std::uint32_t background);

// SPDX-License-Identifier: MIT
// What each fuzz target defines: libFuzzer calls it with every input it
// makes, the replay program with every file of the target's corpus. A
// finding aborts (a sanitizer report or a broken promise), never returns.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

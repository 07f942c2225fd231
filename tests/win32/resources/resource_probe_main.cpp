// SPDX-License-Identifier: MIT
// The probe: GoogleTest over the resources of one executable.
//   resource_probe [GTEST FLAGS...] PROGRAM.exe MAINICON.ico
// PROGRAM.exe is only read, never run, so a 64-bit probe checks a 32-bit
// program too.
#include <gtest/gtest.h>

#include <cstdio>

#include "probed_files.h"

namespace {
ProbedFiles probed;
}  // namespace

const ProbedFiles& Probed() { return probed; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 3) {
    std::fprintf(
        stderr,
        "usage: resource_probe [GTEST FLAGS...] PROGRAM.exe MAINICON.ico\n");
    return 2;
  }
  probed = {argv[1], argv[2]};
  std::printf("Resources of %s, icon compared with %s\n", argv[1], argv[2]);
  return RUN_ALL_TESTS();
}

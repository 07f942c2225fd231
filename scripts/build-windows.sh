#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the native Windows programs with mingw-w64:
#   build-win32/  32-bit: window/win32/lumovar710-reprogrammer.exe, cli/lumovar710.exe
#   build-win64/  64-bit: the same two, and the tests that run them under Wine
# and in each, packaging/windows/: the installer and the portable zip of
# those programs (scripts/windows-dist.sh collects them for a release).
# The 64-bit build's tests also check the 32-bit executable's resources, so
# the 32-bit one is built first. Run the tests with
#   ctest --preset win64
# LUMOVAR_WERROR=ON in the environment turns warnings into errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."

# Both build kinds are CMakePresets.json's.
for preset in win32 win64; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$(nproc)"
done

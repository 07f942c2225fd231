#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test.
#   scripts/test.sh             plain build in build/, then the Windows
#                               programs (build-win32/, build-win64/) and
#                               their tests under Wine
#   scripts/test.sh --sanitize  AddressSanitizer and UBSan build in build-sanitize/,
#                               then each fuzz target under libFuzzer for 30 s
#                               (scripts/fuzz.sh, clang's build in build-fuzz/)
# LUMOVAR_WERROR=ON in the environment turns warnings into errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."

# The build kinds are CMakePresets.json's.
preset=default
if [ "${1:-}" = "--sanitize" ]; then
  preset=sanitize
fi

scripts/install-deps.sh test
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"

# The sanitizers are the Linux build's; the Windows programs are built and
# tested once, in the plain run. The sanitizers' run ends with libFuzzer,
# whose builds carry the same sanitizers.
if [ "$preset" = default ]; then
  scripts/build-windows.sh
  ctest --preset win64
else
  scripts/fuzz.sh
fi

#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh             plain build in build/, then the Windows
#                               programs (build-win32/, build-win64/) and
#                               their tests under Wine
#   scripts/test.sh --sanitize  AddressSanitizer and UBSan build in build-sanitize/
# LUMOVAR_WERROR=ON in the environment turns warnings into errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
sanitize=OFF
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-sanitize
  sanitize=ON
fi

scripts/install-deps.sh
cmake -S . -B "$build_dir" \
  -DLUMOVAR_SANITIZE="$sanitize" -DLUMOVAR_WERROR="${LUMOVAR_WERROR:-OFF}"
cmake --build "$build_dir" -j "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"

# The sanitizers are the Linux build's; the Windows programs are built and
# tested once, in the plain run.
if [ "$sanitize" = OFF ]; then
  scripts/build-windows.sh
  ctest --test-dir build-win64 --output-on-failure
fi

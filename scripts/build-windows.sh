#!/usr/bin/env bash
# Cross-builds the native Windows programs with mingw-w64:
#   build-win32/  32-bit: window/windows/lumovar710-reprogrammer.exe, cli/lumovar710.exe
#   build-win64/  64-bit: the same two, and the tests that run them under Wine
# The 64-bit build's tests also check the 32-bit executable's resources, so
# the 32-bit one is built first. Run the tests with
#   ctest --test-dir build-win64 --output-on-failure
# LUMOVAR_WERROR=ON in the environment turns warnings into errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."

werror="${LUMOVAR_WERROR:-OFF}"

cmake -S . -B build-win32 --toolchain cmake/toolchains/mingw-w64-i686.cmake \
  -DLUMOVAR_WERROR="$werror" -DLUMOVAR_BUILD_TESTS=OFF
cmake --build build-win32 -j "$(nproc)"

cmake -S . -B build-win64 --toolchain cmake/toolchains/mingw-w64-x86_64.cmake \
  -DLUMOVAR_WERROR="$werror" \
  -DLUMOVAR_I686_REPROGRAMMER_EXE="$PWD/build-win32/window/windows/lumovar710-reprogrammer.exe"
cmake --build build-win64 -j "$(nproc)"

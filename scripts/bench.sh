#!/usr/bin/env bash
# Builds an optimised tree and prints the benchmark figures that the README
# quotes.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DLUMOVAR_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target reprogram_benchmark >/dev/null
build-bench/bench/reprogram_benchmark "$@"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds an optimised tree and prints the benchmark figures that
# docs/performance.md quotes.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" --target reprogram_benchmark >/dev/null
build-bench/bench/reprogram_benchmark "$@"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds an optimised tree and times one whole run through the real USB host
# on an emulated converter against the same run on the virtual converter.
# Arguments go to the benchmark (e.g. --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" --target usb_path_benchmark >/dev/null
# The emulated device lives in umockdev's test bed, which only a process
# under its preload library sees.
umockdev-wrapper build-bench/bench/usb_path_benchmark "$@"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes each target of tests/fuzz/ with libFuzzer for a bounded time, under
# AddressSanitizer and UBSan, in clang's build (CMakePresets.json's `fuzz`,
# in build-fuzz/). Fails on the first finding; the input that caused it is
# left in build-fuzz/crashes/ (add it to the target's corpus once fixed).
#   scripts/fuzz.sh [SECONDS]   each target's time, 30 s unless given
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

# A target is a folder of seeds in tests/fuzz/corpus/.
targets=()
for corpus in tests/fuzz/corpus/*/; do
  targets+=("$(basename "$corpus")")
done

scripts/install-deps.sh test
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

mkdir -p build-fuzz/crashes
for target in "${targets[@]}"; do
  echo "Fuzzing $target for $seconds s"
  # What libFuzzer finds goes to the build's own corpus; the repository's
  # seeds are only read.
  mkdir -p "build-fuzz/corpus/$target"
  "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$target-" \
    "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target"
done

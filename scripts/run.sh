#!/usr/bin/env bash
# Builds the programs and runs the command-line companion; arguments go to it
# (with none, it shows the image that a run writes).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
if [ $# -eq 0 ]; then set -- image; fi
exec build/cli/lumovar710 "$@"

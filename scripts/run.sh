#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the programs and runs one of them:
#   scripts/run.sh                     the window, on this machine's USB devices
#   scripts/run.sh demo                the window with a virtual converter
#   scripts/run.sh lumovar710 ARGS...  the command-line companion
set -euo pipefail
cd "$(dirname "$0")/.."

# Its own build tree (CMakePresets.json's "run"), without the tests and
# benchmarks, so that it needs only the packages that running needs and
# leaves the test build's cache alone.
scripts/install-deps.sh run
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)" >/dev/null

case "${1:-}" in
  "") exec build-run/window/lumovar710-reprogrammer ;;
  demo) exec build-run/window/lumovar710-reprogrammer-demo ;;
  lumovar710) shift; exec build-run/cli/lumovar710 "$@" ;;
  *) echo "usage: scripts/run.sh [demo | lumovar710 ARGS...]" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Builds the programs and runs one of them:
#   scripts/run.sh                     the window, on this machine's USB devices
#   scripts/run.sh demo                the window with a virtual converter
#   scripts/run.sh lumovar710 ARGS...  the command-line companion
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" >/dev/null

case "${1:-}" in
  "") exec build/window/lumovar710-reprogrammer ;;
  demo) exec build/window/lumovar710-reprogrammer-demo ;;
  lumovar710) shift; exec build/cli/lumovar710 "$@" ;;
  *) echo "usage: scripts/run.sh [demo | lumovar710 ARGS...]" >&2; exit 2 ;;
esac

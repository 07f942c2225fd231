#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes docs/window.png, the README's screenshot: the program's window on
# a virtual X display, as the real-window test photographs it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target x11_window_probe >/dev/null
ctest --test-dir build -R '^RealWindow.Reprogrammer$' --output-on-failure
mkdir -p docs
cp build/screenshots/lumovar710-reprogrammer.png docs/window.png
echo "docs/window.png"

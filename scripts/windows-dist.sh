#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds what a Windows user downloads, for both processors, into OUTDIR,
# and prints each file's path, one a line:
#   lumovar710-reprogrammer-VERSION-win64-setup.exe  the installer, 64-bit
#   lumovar710-reprogrammer-VERSION-win32-setup.exe  the installer, 32-bit
#   lumovar710-reprogrammer-VERSION-win64.zip, ...-win32.zip  the portable zips
# Uses the win32 and win64 builds (build-win32/, build-win64/).
#   scripts/windows-dist.sh OUTDIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/windows-dist.sh OUTDIR" >&2; exit 2; }
mkdir -p "$1"
outdir=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."

for preset in win32 win64; do
  # Progress to standard error: standard output is the list of files.
  cmake --preset "$preset" >&2
  cmake --build --preset "$preset" -j "$(nproc)" \
    --target lumovar_windows_installer lumovar_windows_zip >&2
  while read -r file; do
    cp "$file" "$outdir/"
    echo "$outdir/$(basename "$file")"
  done <"build-$preset/packaging/windows/dist-files.txt"
done

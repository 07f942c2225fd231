#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checksums of a release's downloads, as `sha256sum -c` reads them.
#
#   sha256sums.sh DIR           writes DIR/SHA256SUMS for every file in DIR,
#                               named without the folder, then checks it
#   sha256sums.sh --check DIR   only checks DIR/SHA256SUMS
#
# DIR must hold regular files only (besides SHA256SUMS): a link, FIFO or
# folder there is no download, and a FIFO would block the reader. Names that
# sha256sum would have to escape (a backslash or a line break) are refused
# too, since users check with tools that do not unescape them. Exit status 1
# with the reason when refused or when a file does not match, 2 on wrong
# arguments. Used by scripts/release.sh.
set -euo pipefail

check_only=false
if [ "${1:-}" = --check ]; then
  check_only=true
  shift
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--check] DIR" >&2
  exit 2
fi
dir=$1
sums=SHA256SUMS

if [ ! -d "$dir" ] || [ -L "$dir" ]; then
  echo "$dir: not a folder" >&2
  exit 1
fi
cd "$dir"

if ! $check_only; then
  files=()
  for name in * .[!.]* ..?*; do
    [ -e "$name" ] || [ -L "$name" ] || continue
    [ "$name" = "$sums" ] || [ "$name" = "$sums.new" ] && continue
    if [ -L "$name" ] || [ ! -f "$name" ]; then
      echo "$dir/$name: not a regular file" >&2
      exit 1
    fi
    if [[ "$name" == *[\\$'\n']* ]]; then
      echo "$dir/$name: a name sha256sum would escape" >&2
      exit 1
    fi
    files+=("$name")
  done
  if [ ${#files[@]} -eq 0 ]; then
    echo "$dir: no files to sum" >&2
    exit 1
  fi
  # Written beside, then renamed: a half-written list never stands as the
  # list.
  trap 'rm -f "$sums.new"' EXIT
  sha256sum -- "${files[@]}" >"$sums.new"
  mv -f "$sums.new" "$sums"
fi

if [ ! -f "$sums" ] || [ -L "$sums" ]; then
  echo "$dir/$sums: not a regular file" >&2
  exit 1
fi
# --strict: a line that is not a checksum line fails too.
if ! sha256sum --check --strict --quiet "$sums" >&2; then
  echo "$dir/$sums: the files do not match it" >&2
  exit 1
fi
echo "$dir/$sums: $(wc -l <"$sums") files, all match"

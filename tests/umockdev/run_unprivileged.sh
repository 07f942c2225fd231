#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program as an unprivileged user under umockdev's preload
# library; root passes every permission check that the program is about.
#   run_unprivileged.sh WRAPPER PROGRAM COMPANION
# The program finds the companion through $LUMOVAR710.
set -euo pipefail
wrapper=$1 program=$2 companion=$3

if [ "$(id -u)" -ne 0 ]; then
  LUMOVAR710="$companion" exec "$wrapper" "$program"
fi

# The build tree need not be readable by the unprivileged user (a CI clone
# may sit under a private home): it runs copies from a directory it can read.
dir=$(mktemp -d /tmp/lumovar-unprivileged.XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp "$program" "$dir/program"
cp "$companion" "$dir/lumovar710"
chmod 755 "$dir" "$dir/program" "$dir/lumovar710"
cd "$dir"
# nobody:nogroup, with no supplementary groups left over from root.
LUMOVAR710="$dir/lumovar710" TMPDIR=/tmp \
  setpriv --reuid=65534 --regid=65534 --clear-groups "$wrapper" "$dir/program"

#!/bin/sh
# SPDX-License-Identifier: MIT
# The 32-bit build's installer and zip, which Wine here cannot run: each is
# there, the installer and every program in the zip are 32-bit (i386)
# Windows programs, and the zip holds the same names as this build's.
#   i686_dist_test.sh OBJDUMP I686_DIST_FILES CMAKE ZIP WORK_DIR
# I686_DIST_FILES is the 32-bit build's list (installer, zip); ZIP this
# build's zip.
set -u
[ $# -eq 5 ] || {
  echo "usage: $0 OBJDUMP I686_DIST_FILES CMAKE ZIP WORK_DIR" >&2
  exit 2
}
objdump=$1 dist_files=$2 cmake=$3 zip64=$4 work=$5

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Passes if FILE is a 32-bit x86 Windows program.
expect_i386() {
  if "$objdump" -f "$1" 2>/dev/null | grep -q 'file format pei-i386$'; then
    pass "$(basename "$1") is a 32-bit Windows program"
  else
    fail "$(basename "$1") is not a 32-bit Windows program"
  fi
}
# The zip's names without the folder, which names the processor.
names() { "$cmake" -E tar tf "$1" | sed 's|^[^/]*/||' | sort; }

[ -f "$dist_files" ] || {
  echo "FAIL: no $dist_files: build the win32 preset first" >&2
  exit 1
}
installer=$(sed -n 1p "$dist_files")
zip=$(sed -n 2p "$dist_files")
expect_i386 "$installer"

rm -rf "$work"
mkdir -p "$work"
(cd "$work" && "$cmake" -E tar xf "$zip") || fail "$zip does not unpack"
for program in "$work"/*/*.exe; do
  expect_i386 "$program"
done
if [ "$(names "$zip")" = "$(names "$zip64")" ]; then
  pass "the 32-bit zip holds the same files as the 64-bit one"
else
  fail "the zips differ: $(names "$zip" | tr '\n' ' ') against $(names "$zip64" | tr '\n' ' ')"
fi
rm -rf "$work"
[ "$failures" -eq 0 ]

#!/bin/sh
# SPDX-License-Identifier: MIT
# The portable zip: one folder holding exactly the files the installer
# installs (its uninstaller aside), the texts with Windows line ends, and a
# companion that runs from where it was unpacked.
#   portable_zip_test.sh CMAKE ZIP WORK_DIR WINE_ROOT VERSION
# WINE_ROOT holds the suite's prefix (the WinePrefix test).
set -u
[ $# -eq 5 ] || {
  echo "usage: $0 CMAKE ZIP WORK_DIR WINE_ROOT VERSION" >&2
  exit 2
}
cmake=$1 zip=$2 work=$3 wine_root=$4 version=$5
folder=$(basename "$zip" .zip)
texts='README.txt LICENSE.txt lumovar710.txt'
expected=$(printf '%s\n' "$folder/lumovar710-reprogrammer.exe" \
  "$folder/lumovar710.exe" "$folder/README.txt" "$folder/LICENSE.txt" \
  "$folder/lumovar710.txt" | sort)

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

listing=$("$cmake" -E tar tf "$zip" | sort)
if [ "$listing" = "$expected" ]; then
  pass "the zip holds exactly the installed files, in $folder/"
else
  fail "the zip holds:
$listing
expected:
$expected"
fi

rm -rf "$work"
mkdir -p "$work"
(cd "$work" && "$cmake" -E tar xf "$zip") || fail "the zip does not unpack"
for text in $texts; do
  lines=$(wc -l <"$work/$folder/$text")
  crlf=$(grep -c "$(printf '\r')\$" "$work/$folder/$text")
  if [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ]; then
    pass "$text: $lines lines, each ending in CR LF"
  else
    fail "$text: $crlf of $lines lines end in CR LF"
  fi
done

answer=$(sh "$(dirname "$0")/../wine/wine_run.sh" "$wine_root" \
  "$work/$folder/lumovar710.exe" --version 2>/dev/null | tr -d '\r')
if [ "$answer" = "lumovar710 $version" ]; then
  pass "the unpacked companion answers '$answer'"
else
  fail "the unpacked companion answers '$answer', expected 'lumovar710 $version'"
fi
rm -rf "$work"
[ "$failures" -eq 0 ]

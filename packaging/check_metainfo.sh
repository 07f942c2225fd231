#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the window program's AppStream metadata: appstreamcli's own
# validation, and that it tells software centres what the desktop entry tells
# menus (name, summary and comment, icon, categories, the program started),
# names that entry as its launchable, is for the converter with the default
# identity, and carries VERSION as its newest release.
#
#   check_metainfo.sh DESKTOP_ENTRY METAINFO VERSION
#
# Needs no network. Run by check_package.sh on the installed files, by CTest
# (test Metainfo) on the built ones, and by
# tests/packaging/metainfo_check_test.sh on broken copies of them.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 DESKTOP_ENTRY METAINFO VERSION" >&2
  exit 2
fi
desktop=$1 metainfo=$2 version=$3

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok:   $*"; }

for tool in appstreamcli xmllint; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: missing $tool; scripts/install-deps.sh test installs it" >&2
    exit 1
  fi
done

# Errors and warnings fail; infos (the made-up top-level domain of the id,
# for one) are shown only.
if said=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
  echo "$said"
  pass "appstreamcli validate"
else
  echo "$said" >&2
  fail "appstreamcli validate"
  # What follows reads the XML, which may not even parse.
  exit 1
fi

# The untranslated text of an element, by its path under <component>.
element() { xmllint --xpath "string(/component/$1[not(@xml:lang)])" "$metainfo"; }
# A key of the desktop entry's [Desktop Entry] group, untranslated.
entry_key() {
  awk -v key="$1" '/^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 {
      print substr($0, length(key) + 2); exit }' "$desktop"
}

# agree WHAT METAINFO_VALUE DESKTOP_VALUE
agree() {
  if [ "$2" = "$3" ]; then
    pass "the same $1 in both: $2"
  else
    fail "$1: the metadata says '$2', the desktop entry '$3'"
  fi
}

id=$(element id)
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] && pass "file named for its id $id" \
  || fail "$(basename "$metainfo") is not named $id.metainfo.xml"
agree "launchable" "$(element 'launchable[@type="desktop-id"]')" "$(basename "$desktop")"
agree "name" "$(element name)" "$(entry_key Name)"
agree "summary and comment" "$(element summary)" "$(entry_key Comment)"
agree "icon" "$(element 'icon[@type="stock"]')" "$(entry_key Icon)"
categories=$(xmllint --xpath '/component/categories/category/text()' "$metainfo" 2>/dev/null \
  | sort | paste -sd ';' || true)
agree "categories" "$categories" "$(entry_key Categories | tr ';' '\n' | grep . | sort | paste -sd ';')"

program=$(entry_key Exec | cut -d ' ' -f 1)
if xmllint --xpath '/component/provides/binary/text()' "$metainfo" 2>/dev/null \
    | grep -qxF -- "$program"; then
  pass "provides the program the entry starts, $program"
else
  fail "does not provide the binary $program, which the entry starts"
fi

modalias='usb:v0403p6001d*'
if xmllint --xpath '/component/provides/modalias/text()' "$metainfo" 2>/dev/null \
    | grep -qxF -- "$modalias"; then
  pass "provides $modalias, the converter with the default identity"
else
  fail "does not provide the modalias $modalias"
fi

# The first release is the newest (appstreamcli sorts them so).
newest=$(element 'releases/release[1]/@version')
newest_date=$(element 'releases/release[1]/@date')
if [ "$newest" = "$version" ] && [ -n "$newest_date" ]; then
  pass "newest release $newest of $newest_date"
else
  fail "the newest release is '$newest' of '$newest_date', not $version with a date"
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the manual pages: each one as roff (what lintian's groff-message and
# bad-whatis-entry tags come from), its title and NAME against its file name,
# and the companion's page against its --help: an entry for every command and
# every option that the program names.
#
#   check_man_pages.sh LUMOVAR710 PAGE...
#
# PAGE is a `name.1` or, as the package ships it, `name.1.gz`. Run by CTest
# (test ManPages) on the pages in the source tree, by check_package.sh on the
# pages the package installs, and by tests/packaging/man_pages_check_test.sh
# on broken copies.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 LUMOVAR710 PAGE..." >&2
  exit 2
fi
companion=$1
shift

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok:   $*"; }

missing=()
for tool in groff lexgrog; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "FAIL: missing ${missing[*]}; scripts/install-deps.sh test installs them" >&2
  exit 1
fi

# Lintian runs man in this locale; groff's warnings then read the same.
export LC_ALL=C.UTF-8

# The page as plain text: tags and headings at fixed columns, no bold or
# underlining, \- as -.
render() { zcat -f "$1" | groff -man -Tascii -P-c -P-b -P-o -P-u 2>/dev/null; }

# The lines of one section (heading at column 0) of a rendered page.
section() { awk -v h="$1" '/^[^ ]/ { inside = ($0 == h) } inside' <<<"$2"; }

companion_page=
for page in "$@"; do
  file=$(basename "$page")
  name=${file%.gz}
  name=${name%.1}
  [ "$name" = lumovar710 ] && companion_page=$page

  # -ww: every warning groff has, lintian's among them.
  if warnings=$(zcat -f "$page" | groff -man -ww -z 2>&1) && [ -z "$warnings" ]; then
    pass "$file: groff -man -ww -z says nothing"
  else
    fail "$file: groff warns: $warnings"
  fi

  title=$(zcat -f "$page" | awk '$1 == ".TH" { print $2, $3; exit }')
  expected=$(tr '[:lower:]' '[:upper:]' <<<"$name" | sed 's/-/\\-/g')
  [ "$title" = "$expected 1" ] && pass "$file: .TH $title" \
    || fail "$file: .TH is '$title', not '$expected 1'"

  # lexgrog reads NAME as mandb does for whatis: "name - what it is".
  if whatis=$(lexgrog "$page" 2>&1) && [[ "$whatis" == *": \"$name - "* ]]; then
    pass "$file: NAME is $name"
  else
    fail "$file: NAME does not read '$name - ...': $whatis"
  fi
done

if [ -z "$companion_page" ]; then
  fail "no page lumovar710.1 among $*"
elif ! help=$("$companion" --help); then
  fail "$companion --help failed"
else
  # Commands: the first word of each line indented by two under "Commands:";
  # options: every --word anywhere in the text.
  commands=$(awk '/^[^ ]/ { inside = ($0 == "Commands:") }
                  inside && /^  [^ ]/ { print $1 }' <<<"$help")
  options=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
  [ -n "$commands" ] || fail "found no commands in $companion --help"
  [ -n "$options" ] || fail "found no options in $companion --help"
  text=$(render "$companion_page")
  # An entry is a tagged paragraph: the tag starts at column 7.
  listed=$(section COMMANDS "$text")
  for command in $commands; do
    grep -qE "^       $command( |$)" <<<"$listed" \
      && pass "lumovar710.1 has an entry for the command $command" \
      || fail "lumovar710.1 has no entry for the command $command"
  done
  listed=$(section OPTIONS "$text")
  for option in $options; do
    grep -qE -- "^       (-[a-z], )?$option( |$)" <<<"$listed" \
      && pass "lumovar710.1 has an entry for the option $option" \
      || fail "lumovar710.1 has no entry for the option $option"
  done
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi

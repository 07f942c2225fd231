#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual page check on the pages the package ships, plain and compressed,
# which it must pass, and on copies with one fault each (or with a companion
# that names one more command), which it must reject with its own reason.
#
#   man_pages_check_test.sh PACKAGING_DIR LUMOVAR710
#
# Run by CTest (test ManPagesCheck). The faults are made from the shipped
# pages with sed, so the cases follow the pages as they change.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 PACKAGING_DIR LUMOVAR710" >&2
  exit 2
fi
packaging=$1 companion=$2
check=$packaging/check_man_pages.sh
pages=(lumovar710.1 lumovar710-reprogrammer.1 lumovar710-reprogrammer-demo.1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The companion, with one more command in its --help than the page has.
more_commands=$work/more-commands
cat >"$more_commands" <<EOF
#!/bin/sh
"$companion" "\$@" | sed '/^Commands:/a\\  erase    blank the converter'
EOF
chmod +x "$more_commands"

# shellcheck source=broken_copies.sh
source "$(dirname "$0")/broken_copies.sh"

# check_case NAME COMPANION FILE SED_SCRIPT EXPECTED_REASON [gzip]: the check
# on the shipped pages with FILE edited by SED_SCRIPT (and compressed, with
# gzip) fails and says EXPECTED_REASON; with an empty reason it passes.
check_case() {
  local name=$1 program=$2 file=$3 edit=$4 reason=$5 compress=${6:-}
  local dir=$work/$1 status=0 said page files=()
  mkdir "$dir"
  for page in "${pages[@]}"; do cp "$packaging/man/$page" "$dir/"; done
  if [ -n "$edit" ]; then
    edit_copy "$name" "$packaging/man/$file" "$dir/$file" "$edit" || return 0
  fi
  if [ -n "$compress" ]; then gzip -9n "$dir"/*.1; fi
  for page in "${pages[@]}"; do files+=("$dir/$page${compress:+.gz}"); done
  said=$(bash "$check" "$program" "${files[@]}" 2>&1) || status=$?
  verdict "$name" "$status" "$said" "$reason"
}

check_case ShippedPages "$companion" lumovar710.1 '' ''
check_case ShippedPagesCompressed "$companion" lumovar710.1 '' '' gzip
check_case UnknownMacro "$companion" lumovar710-reprogrammer.1 \
  's/^\.SH SEE ALSO/.SX SEE ALSO/' 'lumovar710-reprogrammer.1: groff warns'
check_case BadEscape "$companion" lumovar710-reprogrammer-demo.1 \
  's/^is the window of/is the \\fQwindow of/' 'lumovar710-reprogrammer-demo.1: groff warns'
check_case WrongSection "$companion" lumovar710.1 \
  's/^\.TH LUMOVAR710 1 /.TH LUMOVAR710 8 /' "lumovar710.1: .TH is 'LUMOVAR710 8'"
check_case OtherProgramsName "$companion" lumovar710-reprogrammer-demo.1 \
  's/^lumovar710\\-reprogrammer\\-demo \\- /lumovar710\\-reprogrammer \\- /' \
  "lumovar710-reprogrammer-demo.1: NAME does not read 'lumovar710-reprogrammer-demo - ...'"
check_case CommandWithoutEntry "$companion" lumovar710.1 '/^\\fBimage\\fR/d' \
  'lumovar710.1 has no entry for the command image'
check_case OptionWithoutEntry "$companion" lumovar710.1 '/^\.B \\-\\-verbose$/d' \
  'lumovar710.1 has no entry for the option --verbose'
check_case CommandTheProgramAdded "$more_commands" lumovar710.1 '' \
  'lumovar710.1 has no entry for the command erase'

summary

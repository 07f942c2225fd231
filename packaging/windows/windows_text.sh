#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes a text file for Windows: CRLF line ends, which every Windows editor
# shows as lines. A manual page (--man) is rendered to plain text first, with
# no overstrikes or escape sequences left in it.
#   windows_text.sh [--man] INPUT OUTPUT
set -eu
man=
if [ "${1:-}" = --man ]; then
  man=1
  shift
fi
[ $# -eq 2 ] || { echo "usage: windows_text.sh [--man] INPUT OUTPUT" >&2; exit 2; }
input=$1 output=$2

if [ -n "$man" ]; then
  # -ww: groff's warnings fail the build rather than garble the text.
  groff -man -Tascii -P-cbou -ww -z "$input" 2>&1 | grep . >&2 && exit 1
  groff -man -Tascii -P-cbou "$input"
else
  cat "$input"
fi | sed 's/\r*$/\r/' >"$output.partial"
mv "$output.partial" "$output"

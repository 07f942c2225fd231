#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command with DISPLAY set to a private Xvfb server that exists only
# for as long as the command runs; the command's exit status is returned.
#   with_xvfb.sh COMMAND [ARGUMENTS...]
set -eu
[ $# -gt 0 ] || { echo "usage: with_xvfb.sh COMMAND [ARGUMENTS...]" >&2; exit 2; }

fifo_dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX")
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
# -displayfd: Xvfb picks a free display and writes its number when ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
  3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
xvfb_pid=$!
read -r display_number <"$fifo_dir/display" || {
  cat "$fifo_dir/xvfb.log" >&2; exit 1; }
DISPLAY=":$display_number" "$@"

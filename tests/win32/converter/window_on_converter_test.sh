#!/bin/sh
# SPDX-License-Identifier: MIT
# The real window program under Wine on the emulated converter, clicked as
# a user clicks it: with the converter unplugged the first activation asks
# for it; plugged in, the panel stays empty, a click through the X server
# reprograms it, and the chip then holds exactly the image the companion
# writes out, sent as 1 erase, 64 writes and 64 reads.
#
#   window_on_converter_test.sh WINE_ROOT PROGRAM.exe PROBE.exe TOOL.exe \
#     COMPANION.exe
#
# Runs on the X display that with_xvfb.sh made. Every wait is bounded.
set -u
[ $# -eq 5 ] || {
  echo "usage: $0 WINE_ROOT PROGRAM.exe PROBE.exe TOOL.exe COMPANION.exe" >&2
  exit 2
}
WINE_ROOT=$1 program=$2 probe_exe=$3 tool=$4 companion=$5
. "$(dirname "$0")/../wine/wine_env.sh"

CAPTION='LUMOVAR710 Reprogrammer'
PANEL=msctls_statusbar32
REPROGRAMMED='DEVICE REPROGRAMMED WITH LUMOVAR710 PID '
WAIT_MS=30000

failures=0
check() {  # check DESCRIPTION COMMAND...: passes if the command succeeds
  what=$1
  shift
  if "$@"; then echo "PASS: $what"; else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}
wine() { timeout 60 "$WINELOADER" "$@"; }
probe() { wine "$probe_exe" "$@"; }

work=$(mktemp -d "$TMPDIR/converter-window.XXXXXX") || exit 1
program_pid=
trap '[ -z "$program_pid" ] || kill -KILL "$program_pid" 2>/dev/null
  "$WINESERVER" -k 2>/dev/null; rm -rf "$work"' EXIT

# One Wine session for the whole test: the converter's state lives in the
# driver, which the session's end unloads.
"$WINESERVER" -k 2>/dev/null
timeout 30 "$WINESERVER" -w
"$WINELOADER" "$tool" hold >/dev/null 2>&1 </dev/null &

# Starts the program with the converter as `plug` or `unplug` leaves it.
start() {
  check "converter_tool $1" wine "$tool" "$@"
  "$WINELOADER" "$program" >"$work/program.log" 2>&1 </dev/null &
  program_pid=$!
  check "$1: the window is up" probe wait-window "$CAPTION" "$WAIT_MS"
}

stop() {
  probe close "$CAPTION"
  timeout 10 sh -c "while kill -0 $program_pid 2>/dev/null; do sleep 0.1; done"
  wait "$program_pid"
  check "$1: exit status 0 after WM_CLOSE" [ $? -eq 0 ]
  program_pid=
}

panel_is() { [ "$(probe text "$CAPTION" "$PANEL")" = "$1" ]; }

# A converter that is not yet what it becomes: every byte 0x55.
head -c 128 /dev/zero | tr '\0' '\125' >"$work/factory.bin"

start unplug
check "unplugged: the panel asks for the converter" \
  probe wait-text "$CAPTION" "$PANEL" 'PLEASE CONNECT THE DEVICE!' "$WAIT_MS"
stop unplugged

check "the converter is seeded" wine "$tool" seed "$work/factory.bin"
start plug
# WM_GETTEXT is answered after the activation's check has run.
check "plugged in: the panel stays empty" panel_is ''
centre=$(probe centre "$CAPTION" Button)
check "clicked the button at $centre" timeout 10 xdotool mousemove --sync \
  "${centre% *}" "${centre#* }" click 1
check "the panel reads '$REPROGRAMMED'" \
  probe wait-text "$CAPTION" "$PANEL" "$REPROGRAMMED" "$WAIT_MS"
stop reprogrammed

wine "$tool" dump "$work/eeprom.bin"
wine "$companion" image --output "$work/image.bin" >/dev/null
check "the chip holds the 128 bytes of the image" \
  cmp "$work/eeprom.bin" "$work/image.bin"
requests=$(wine "$tool" log | awk '{ print $1 }' | uniq -c | tr -s ' \n' ' ')
check "the chip was sent 1 erase, 64 writes, 64 reads: $requests" \
  [ "$requests" = " 1 erase 64 write 64 read " ]

if [ "$failures" -ne 0 ]; then
  cat "$work/program.log"
  echo "RESULT: FAILED ($failures failed check(s))"
  exit 1
fi
echo "RESULT: all checks passed"

#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the program under Wine on the X display that with_xvfb.sh made and
# checks its window from outside, as a user meets it: caption and client
# size, the status panel at first activation and after a click (by BM_CLICK,
# then in fresh starts by a real mouse click, and by Enter and by Space on
# the focused button, typed through the X server), a picture of the window,
# the memo's colour, and exit status 0 after WM_CLOSE.
#
#   wine_window_test.sh WINE_ROOT PROGRAM.exe PROBE.exe SCREENSHOT_DIR
#
# Exit status 0 only if every check holds. Every wait is bounded.
set -u

CAPTION='LUMOVAR710 Reprogrammer'
CLIENT_SIZE='362x290'
BUTTON_TEXT='Try to reprogram now!'
INSTRUCTION_LINE='This program tries to reprogram the FTDI default USB PID 0x6001'
PLEASE_CONNECT='PLEASE CONNECT THE DEVICE!'
NOT_FOUND='FAILED TO FIND DEVICE'
STATUS_BAR=msctls_statusbar32
# A point of the memo's first line, which is empty: there the memo shows
# its colour, the system's scroll bar colour (COLOR_SCROLLBAR).
MEMO_POINT='200 27'
WINDOW_TIMEOUT_MS=30000
TEXT_TIMEOUT_MS=10000
SETTLE_TIMEOUT_MS=5000
EXIT_TIMEOUT_S=10

[ $# -eq 4 ] || {
  echo "usage: $0 WINE_ROOT PROGRAM.exe PROBE.exe SCREENSHOT_DIR" >&2
  exit 2
}
WINE_ROOT=$1
program=$2
probe_exe=$3
shot=$4/$(basename "$program" .exe)-wine.bmp
# Wine's errors go to the program's log, unless the caller chose otherwise.
program_winedebug=${WINEDEBUG:--all,err+all}
. "$(dirname "$0")/../wine/wine_env.sh"

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# A failure that leaves nothing further worth checking.
die() { fail "$@"; exit 1; }

workdir=$(mktemp -d "$TMPDIR/window-test.XXXXXX") || exit 1
program_pid=

cleanup() {
  status=$?
  trap - EXIT INT TERM HUP
  # Ends whatever still runs in the prefix: the program, the probe, Wine's
  # own services.
  [ -z "$program_pid" ] || kill -KILL "$program_pid" 2>/dev/null
  "$WINESERVER" -k 2>/dev/null
  if [ "$failures" -ne 0 ] || [ "$status" -ne 0 ]; then
    for log in "$workdir"/*.log "$WINE_ROOT/wineboot.log"; do
      [ -e "$log" ] || continue
      echo "----- $(basename "$log") ($(wc -c <"$log") bytes) -----"
      cat "$log"
    done
    echo "RESULT: FAILED ($failures failed check(s))"
    status=1
  else
    echo "RESULT: all checks passed"
  fi
  rm -rf "$workdir"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The probe's waits are bounded; this bounds a Wine that stops answering.
probe() { timeout 60 "$WINELOADER" "$probe_exe" "$@"; }

# Starts the program in the background; its output, Wine's messages
# included, goes to RUN.log.
start_program() {
  WINEDEBUG=$program_winedebug "$WINELOADER" "$program" \
    >"$workdir/$1.log" 2>&1 </dev/null &
  program_pid=$!
  if probe wait-window "$CAPTION" "$WINDOW_TIMEOUT_MS"; then
    pass "$1: one visible window titled '$CAPTION'"
  else
    die "$1: no single visible window titled '$CAPTION'"
  fi
}

# Passes if the status panel comes to read $2 (after $1) in bounded time.
expect_panel() {
  if probe wait-text "$CAPTION" "$STATUS_BAR" "$2" "$TEXT_TIMEOUT_MS"; then
    pass "$1: the panel reads '$2'"
  else
    fail "$1: the panel does not read '$2'"
  fi
}

# Closes the window as a window manager would and expects a clean exit.
close_program() {
  probe close "$CAPTION" || die "$1: could not send WM_CLOSE"
  i=0
  while kill -0 "$program_pid" 2>/dev/null &&
    [ $i -lt $((EXIT_TIMEOUT_S * 10)) ]; do
    sleep 0.1
    i=$((i + 1))
  done
  kill -0 "$program_pid" 2>/dev/null &&
    die "$1: still running ${EXIT_TIMEOUT_S} s after WM_CLOSE"
  wait "$program_pid"
  exit_status=$?
  program_pid=
  if [ "$exit_status" -eq 0 ]; then
    pass "$1: exit status 0 after WM_CLOSE"
  else
    fail "$1: exit status $exit_status after WM_CLOSE"
  fi
}

# The picture: a whole BMP file of the client area's size, not of one flat
# colour.
check_screenshot() {
  rm -f "$shot"
  if ! probe screenshot "$CAPTION" "Z:$shot" "$SETTLE_TIMEOUT_MS" ||
    [ ! -s "$shot" ]; then
    fail "no screenshot written to $shot"
    return
  fi
  size=$(od -An -t d4 --endian=little -j 18 -N 8 "$shot" |
    awk '{ print $1 "x" $2 }')
  if [ "$size" != "$CLIENT_SIZE" ]; then
    fail "screenshot $shot is $size, expected $CLIENT_SIZE"
    return
  fi
  width=${CLIENT_SIZE%x*}
  row_bytes=$(((width * 3 + 3) / 4 * 4))
  rows=$(od -An -v -t x1 -w"$row_bytes" -j 54 "$shot" | sort -u | wc -l)
  bytes=$(wc -c <"$shot")
  if [ "$bytes" -ne $((54 + row_bytes * ${CLIENT_SIZE#*x})) ]; then
    fail "screenshot $shot has $bytes bytes, not those of a $size BMP file"
  elif [ "$rows" -lt 2 ]; then
    fail "screenshot $shot is of one flat colour"
  else
    pass "screenshot $shot: $size, $rows different rows"
  fi
}

[ -f "$program" ] || die "no program $program"
[ -f "$probe_exe" ] || die "no probe $probe_exe"
command -v xdotool >/dev/null || die "xdotool is not installed"
mkdir -p "$(dirname "$shot")" || die "cannot create $(dirname "$shot")"
# A wineserver left from an earlier run would still serve another display.
"$WINESERVER" -k 2>/dev/null
timeout 30 "$WINESERVER" -w

start_program first
size=$(probe client-size "$CAPTION")
if [ "$size" = "$CLIENT_SIZE" ]; then
  pass "client size is $size"
else
  fail "client size is '$size', expected $CLIENT_SIZE"
fi
expect_panel "first activation" "$PLEASE_CONNECT"
button=$(probe text "$CAPTION" Button)
if [ "$button" = "$BUTTON_TEXT" ]; then
  pass "the button reads '$button'"
else
  fail "the button reads '$button', expected '$BUTTON_TEXT'"
fi
if probe text "$CAPTION" Edit | grep -qF "$INSTRUCTION_LINE"; then
  pass "the edit shows the instructions"
else
  fail "the edit lacks the line '$INSTRUCTION_LINE'"
fi
check_screenshot
expected=$(probe scroll-bar-colour)
# shellcheck disable=SC2086 # the point is two numbers
colour=$(probe pixel "$CAPTION" $MEMO_POINT "$SETTLE_TIMEOUT_MS")
if [ -n "$expected" ] && [ "$colour" = "$expected" ]; then
  pass "the memo at ($MEMO_POINT) is the scroll bar colour ($colour)"
else
  fail "the memo at ($MEMO_POINT) is ($colour), expected ($expected)"
fi
probe click "$CAPTION" || fail "could not send BM_CLICK"
expect_panel "BM_CLICK" "$NOT_FOUND"
close_program first

# Fresh, so the real click has a change to make.
start_program second
expect_panel "second start" "$PLEASE_CONNECT"
if centre=$(probe centre "$CAPTION" Button) && [ -n "$centre" ] &&
  timeout 10 xdotool mousemove --sync "${centre% *}" "${centre#* }" click 1
then
  pass "xdotool clicked at $centre"
else
  fail "no xdotool click on the button"
fi
expect_panel "xdotool click" "$NOT_FOUND"
close_program second

# Fresh again for each key: Tab from the memo to the button, then the key.
for key in Return space; do
  start_program "$key"
  expect_panel "$key start" "$PLEASE_CONNECT"
  if timeout 10 xdotool key --delay 100 Tab "$key"; then
    pass "xdotool typed Tab, $key"
  else
    fail "xdotool could not type Tab, $key"
  fi
  expect_panel "$key on the button" "$NOT_FOUND"
  close_program "$key"
done

[ "$failures" -eq 0 ]

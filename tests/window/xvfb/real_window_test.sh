#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs PROGRAM on a private Xvfb display with no window manager, and checks
# its real window as a user would meet it: one window with the right title
# and client size, a picture of it, the memo's colour, the button clicked by
# real key presses (Enter, keypad Enter, Space: each in a fresh start), the
# same window when the command line carries toolkit options, and a clean
# exit each time it is closed the way a window manager closes it.
#
#   real_window_test.sh PROGRAM PROBE OUTDIR [SCREENSHOT_NAME]
#
# The screenshot goes to OUTDIR/SCREENSHOT_NAME (default: PROGRAM's file
# name with .png). Exit status 0 only if every check holds. Every wait is
# bounded, so the script never hangs.
set -u

TITLE='LUMOVAR710 Reprogrammer'
EXPECTED_SIZE='362x290'
# A point of the memo's first line, which is empty, and the memo's colour
# there: clScrollBar as the Qt toolkit takes it (vcl/qt/graphics.cpp).
MEMO_POINT='200 27'
MEMO_COLOUR='200 200 200'
# The status bar (x y width height), where a run leaves its outcome.
STATUS_BAR='0 271 362 19'
# Options Qt would take from a program's command line; the window must not
# change by them.
TOOLKIT_OPTIONS='-reverse -style windows -geometry 200x150+5+7'
WINDOW_TIMEOUT_MS=20000
SETTLE_TIMEOUT_MS=5000
RUN_TIMEOUT_MS=10000
EXIT_TIMEOUT_S=10

if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: $0 PROGRAM PROBE OUTDIR [SCREENSHOT_NAME]" >&2
  exit 2
fi
program=$1
probe=$2
outdir=$3
shot_name=${4:-$(basename "$program").png}
shot=$outdir/$shot_name

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# A failure that leaves nothing further worth checking.
die() { echo "FAIL: $*"; failures=$((failures + 1)); exit 1; }

workdir=$(mktemp -d "${TMPDIR:-/tmp}/real-window.XXXXXX") || exit 1
xvfb_pid=
program_pid=

# Stops a process we started: politely, then for sure, with bounded waits.
stop() {
  pid=$1
  [ -n "$pid" ] || return 0
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null
  i=0
  while kill -0 "$pid" 2>/dev/null && [ $i -lt 30 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

show_logs() {
  for log in "$workdir"/*.log; do
    [ -s "$log" ] || continue
    echo "----- $(basename "$log") -----"
    cat "$log"
  done
}

cleanup() {
  status=$?
  trap - EXIT INT TERM HUP
  # A reader that went away must not stop the clean-up half way.
  trap '' PIPE
  stop "$program_pid"
  stop "$xvfb_pid"
  if [ "$failures" -ne 0 ]; then
    show_logs
    echo "RESULT: FAILED ($failures failed check(s))"
    status=1
  elif [ "$status" -ne 0 ]; then
    show_logs
    echo "RESULT: FAILED (interrupted)"
    status=1
  else
    echo "RESULT: all checks passed"
  fi
  rm -rf "$workdir"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE

# The probe's own waits are bounded; this bounds a server that stops
# answering as well.
run_probe() {
  timeout 60 "$probe" "$@"
}

[ -x "$program" ] || die "program $program is not an executable file"
[ -x "$probe" ] || die "probe $probe is not an executable file"
command -v Xvfb >/dev/null 2>&1 ||
  die "Xvfb is not installed (Debian: apt-get install xvfb)"
command -v xdotool >/dev/null 2>&1 ||
  die "xdotool is not installed (Debian: apt-get install xdotool)"
mkdir -p "$outdir" || die "cannot create $outdir"

# A free display: neither its socket nor its lock exists. Another server may
# still take it first, in which case ours exits and the next one is tried.
display=
for n in 91 92 93 94 95 96 97 98 99; do
  if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then
    continue
  fi
  # -noreset: the probe's short connections must not make the server reset
  # while the program connects.
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset \
    >"$workdir/xvfb.log" 2>&1 </dev/null &
  xvfb_pid=$!
  i=0
  while [ $i -lt 100 ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      break
    fi
    if DISPLAY=":$n" run_probe ping >/dev/null 2>&1; then
      display=":$n"
      break
    fi
    sleep 0.1
    i=$((i + 1))
  done
  [ -n "$display" ] && break
  stop "$xvfb_pid"
  xvfb_pid=
done
[ -n "$display" ] || die "could not start Xvfb on any display :91..:99"
pass "Xvfb accepts connections on $display (pid $xvfb_pid)"

# Starts the program (a start named $1, its output in $1.log) with the
# further arguments, and waits for its one window: $window.
start_program() {
  name=$1
  shift
  # The program must meet the X server, not an offscreen or Wayland
  # platform from the caller's environment.
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE \
    DISPLAY="$display" "$program" "$@" >"$workdir/$name.log" 2>&1 </dev/null &
  program_pid=$!
  echo "$name: started $(basename "$program") $* (pid $program_pid)"
  if ! window=$(DISPLAY=$display run_probe wait-window "$TITLE" \
    "$WINDOW_TIMEOUT_MS" "$program_pid") || [ -z "$window" ]; then
    kill -0 "$program_pid" 2>/dev/null ||
      echo "(the program has already exited)"
    die "$name: exactly one mapped window titled '$TITLE' within" \
      "${WINDOW_TIMEOUT_MS} ms"
  fi
  pass "$name: one mapped window titled '$TITLE': $window"
}

# Closes the window as a window manager would and expects exit status 0.
close_program() {
  if DISPLAY=$display run_probe close "$window"; then
    pass "$1: sent WM_DELETE_WINDOW to $window"
  else
    die "$1: could not send WM_DELETE_WINDOW to $window"
  fi
  i=0
  while kill -0 "$program_pid" 2>/dev/null &&
    [ $i -lt $((EXIT_TIMEOUT_S * 10)) ]; do
    sleep 0.1
    i=$((i + 1))
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    die "$1: still running ${EXIT_TIMEOUT_S} s after the close request"
  fi
  wait "$program_pid"
  exit_status=$?
  program_pid=
  if [ "$exit_status" -eq 0 ]; then
    pass "$1: exit status 0 after the close request"
  else
    fail "$1: exit status $exit_status after the close request"
  fi
}

# Keys typed as a user types them: through the X server, to the window that
# has the keyboard focus.
type_keys() {
  DISPLAY=$display timeout 10 xdotool key --delay 50 "$@"
}

# Tab from the memo, focused at start, to the button; then a settled
# picture of the window to $1.
tab_to_button() {
  type_keys Tab &&
    DISPLAY=$display run_probe screenshot "$window" "$1" \
      "$SETTLE_TIMEOUT_MS" >/dev/null
}

# Presses key $2 on the focused button (in a start named $1) and expects a
# run: the status bar then shows its outcome.
press_on_button() {
  tab_to_button "$workdir/$1-before.png" || die "$1: no picture after Tab"
  type_keys "$2" || fail "$1: xdotool could not type $2"
  if DISPLAY=$display run_probe wait-change "$window" "$workdir/$1-before.png" \
    $STATUS_BAR "$RUN_TIMEOUT_MS"; then
    pass "$1: $2 on the focused button runs (the status bar changes)"
  else
    fail "$1: $2 on the focused button left the status bar as it was"
  fi
}

start_program plain
geometry=$(DISPLAY=$display run_probe client-geometry "$window")
size=${geometry%%+*}
if [ "$size" = "$EXPECTED_SIZE" ]; then
  pass "client size is $size"
else
  fail "client size is '$size', expected $EXPECTED_SIZE"
fi

rm -f "$shot"
if DISPLAY=$display run_probe screenshot "$window" "$shot" \
  "$SETTLE_TIMEOUT_MS" && [ -s "$shot" ]; then
  pass "screenshot written: $shot ($(wc -c <"$shot") bytes)"
else
  fail "screenshot $shot was not written or is empty"
fi

colour=$(DISPLAY=$display run_probe pixel "$window" $MEMO_POINT)
if [ "$colour" = "$MEMO_COLOUR" ]; then
  pass "the memo at ($MEMO_POINT) is the scroll bar colour ($colour)"
else
  fail "the memo at ($MEMO_POINT) is ($colour), expected ($MEMO_COLOUR)"
fi

# Still one, once the window has settled (no second window has appeared).
count=$(DISPLAY=$display run_probe count-windows "$TITLE")
if [ "$count" = 1 ]; then
  pass "still exactly one window titled '$TITLE'"
else
  fail "found '$count' mapped windows titled '$TITLE' after settling"
fi

press_on_button plain Return
close_program plain

start_program options $TOOLKIT_OPTIONS
options_geometry=$(DISPLAY=$display run_probe client-geometry "$window")
if [ "$options_geometry" = "$geometry" ]; then
  pass "options: the client area is $geometry, as without them"
else
  fail "options: the client area is $options_geometry, not $geometry"
fi
# Both pictures with the button focused: the memo's caret does not blink in
# either.
if ! tab_to_button "$workdir/options.png"; then
  fail "options: no picture after Tab"
elif cmp -s "$workdir/plain-before.png" "$workdir/options.png"; then
  pass "options: the window looks as without them"
else
  cp "$workdir/options.png" "$outdir/${shot_name%.png}-with-options.png"
  fail "options: the window looks other than without them" \
    "(see $outdir/${shot_name%.png}-with-options.png)"
fi
close_program options

start_program keypad
press_on_button keypad KP_Enter
close_program keypad

start_program space
press_on_button space space
close_program space

[ "$failures" -eq 0 ]

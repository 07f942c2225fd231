#!/bin/sh
# SPDX-License-Identifier: MIT
# The window asked to stop in the middle of its run, as a logout, a
# shutdown or a closed terminal asks it: PROGRAM (the demo window, whose
# virtual converter takes a few milliseconds a request) runs with its
# request log on standard error, its button is pressed, and SIGNAL comes
# right after the erase. The run must end whole (the 64 writes and the 64
# reads of the check after the erase), and the program then end on its own
# with status 0. SIGNAL PIPE: the log's reader goes away after three lines
# instead; the run must end whole (the status bar shows its outcome) and
# the window stay until it is closed.
#
#   window_stop_signal_test.sh PROGRAM PROBE SIGNAL
set -u

TITLE='LUMOVAR710 Reprogrammer'
STATUS_BAR='0 271 362 19'
TIMEOUT_MS=20000

if [ $# -ne 3 ]; then
  echo "usage: $0 PROGRAM PROBE INT|TERM|HUP|QUIT|PIPE" >&2
  exit 2
fi
program=$1
probe=$2
signal=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/window-stop.XXXXXX") || exit 1
xvfb_pid=
program_pid=
cleanup() {
  for pid in $program_pid $xvfb_pid; do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $log"; cat "$log"; }; done
  exit 1
}

# A display of its own: the server names a free one once it accepts.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || fail "Xvfb named no display"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# The log's reader: it sends SIGNAL once the erase is logged, or, for PIPE,
# goes away after three lines.
mkfifo "$work/log.fifo" || fail "no FIFO"
# A shell starts a job with & with SIGINT and SIGQUIT ignored; a desktop
# starts the window with them as they are (perl-base is always there).
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY LUMOVAR710_DEBUG=1 \
  perl -e '$SIG{$_} = "DEFAULT" for qw(INT QUIT); exec @ARGV or die' \
  "$program" 2>"$work/log.fifo" >/dev/null </dev/null &
program_pid=$!
if [ "$signal" = PIPE ]; then
  head -n 3 <"$work/log.fifo" >"$work/run.log" &
else
  awk -v pid="$program_pid" -v sig="$signal" '
    /IOCTL_FT_ERASE_EE/ && !sent { system("kill -" sig " " pid); sent = 1 }
    { print; fflush() }' <"$work/log.fifo" >"$work/run.log" &
fi

window=$(timeout 60 "$probe" wait-window "$TITLE" "$TIMEOUT_MS" "$program_pid") ||
  fail "no window"
timeout 60 "$probe" screenshot "$window" "$work/before.png" 5000 >/dev/null ||
  fail "no picture of the window"
# Tab from the memo to the button, Enter on it.
timeout 10 xdotool key --delay 50 Tab Return || fail "xdotool"

if [ "$signal" = PIPE ]; then
  timeout 60 "$probe" wait-change "$window" "$work/before.png" $STATUS_BAR \
    "$TIMEOUT_MS" || fail "the run showed no outcome"
  kill -0 "$program_pid" 2>/dev/null || fail "the window died with its log's reader"
  timeout 60 "$probe" close "$window" || fail "could not close the window"
fi
i=0
while kill -0 "$program_pid" 2>/dev/null && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
kill -0 "$program_pid" 2>/dev/null && fail "still running 20 s after SIG$signal"
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] || fail "exit status $status after SIG$signal"

if [ "$signal" != PIPE ]; then
  after_erase=$(sed -n '/IOCTL_FT_ERASE_EE/,$p' "$work/run.log")
  writes=$(printf '%s\n' "$after_erase" | grep -c 'driver: IOCTL_FT_WRITE_EE')
  reads=$(printf '%s\n' "$after_erase" | grep -c 'driver: IOCTL_FT_READ_EE')
  [ "$writes" -eq 64 ] && [ "$reads" -eq 64 ] ||
    fail "after the erase $writes writes and $reads reads, not 64 and 64"
fi
echo "PASS: SIG$signal during the run: the run ended whole, the program with status 0"

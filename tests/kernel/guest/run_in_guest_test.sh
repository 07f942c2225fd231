#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The harness's own promises: arguments and folders it refuses before
# booting anything (special files among them), the command's output and exit
# status brought back from a folder under /tmp as from anywhere, a package that does not install told apart from the command's
# failure, and no guest and no scratch folder left behind after a timeout, a
# SIGTERM or a SIGKILL of the harness.
#
#   run_in_guest_test.sh RUN_IN_GUEST
#
# Run by CTest (kernel.guest_harness) in the build tree, which the guest sees.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 RUN_IN_GUEST" >&2
  exit 2
fi
run_in_guest=$(realpath "$1")

work=$(mktemp -d "$PWD/guest-harness.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok:   $*"; }

# Each run gets a TMPDIR of its own, so its scratch folder and the guest's
# processes (whose command lines name that folder) can be found.
run_tmp() { mktemp -d "$work/tmp.XXXXXX"; }
guest_processes() { pgrep -f -- "$1/lumovar-guest" || true; }
# Bounded waits: the guest ends at its parent-death signal, a moment later.
wait_for() {
  local condition=$1 seconds=$2
  for ((tick = 0; tick < seconds * 10; tick++)); do
    eval "$condition" && return 0
    sleep 0.1
  done
  return 1
}
left_nothing() {
  local tmp=$1 what=$2
  if wait_for "[ -z \"\$(guest_processes $tmp)\" ]" 30; then
    pass "$what: no guest left running"
  else
    fail "$what: left running: $(guest_processes "$tmp" | xargs -r ps -o pid=,args= -p)"
    guest_processes "$tmp" | xargs -r kill -KILL
  fi
}

# --- Refused before any boot: status 2, nothing made ------------------------
mkfifo "$work/fifo"
mkdir "$work/folder"
ln -s "$work/missing.deb" "$work/dangling.deb"
refusals=(
  "no command|"
  "no separator|true"
  "timeout zero|--timeout 0 -- true"
  "timeout not a number|--timeout 5s -- true"
  "timeout without a value|--timeout"
  "deb a FIFO|--deb $work/fifo -- true"
  "deb a folder|--deb $work/folder -- true"
  "deb a dangling link|--deb $work/dangling.deb -- true"
  "deb missing|--deb $work/missing.deb -- true"
)
for row in "${refusals[@]}"; do
  what=${row%%|*}
  read -r -a arguments <<<"${row#*|}"
  tmp=$(run_tmp)
  status=0
  TMPDIR=$tmp timeout 60 "$run_in_guest" "${arguments[@]}" </dev/null >/dev/null 2>&1 || status=$?
  if [ "$status" -eq 2 ] && [ -z "$(ls -A "$tmp")" ]; then
    pass "refused, $what"
  else
    fail "$what: status $status (not 2), scratch: $(ls -A "$tmp")"
  fi
done
# Folders the guest has of its own, which it cannot be shown.
for folder in /tmp /run /dev/shm; do
  tmp=$(run_tmp)
  status=0
  (cd "$folder" && TMPDIR=$tmp timeout 60 "$run_in_guest" -- true) >/dev/null 2>&1 || status=$?
  if [ "$status" -eq 2 ] && [ -z "$(ls -A "$tmp")" ]; then
    pass "refused, run from $folder"
  else
    fail "run from $folder: status $status (not 2), scratch: $(ls -A "$tmp")"
  fi
done

# --- From a folder under /tmp: the command's output and status come back -----
# A tree under /tmp, the harness in it too, as in a clone there. The guest's
# /tmp is its own: the command's folder is in it at the same path, another
# of the host's /tmp is not, and what the command writes stays in the guest.
tree=$(cd "$(mktemp -d /tmp/guest-harness.XXXXXX)" && pwd -P)
elsewhere=$(mktemp -d /tmp/guest-harness.XXXXXX)
trap 'rm -rf "$work" "$tree" "$elsewhere"' EXIT
cp -R "$(dirname "$run_in_guest")" "$tree/guest"
mkdir "$tree/job"
echo "from the host $$" >"$tree/job/host-file"
tmp=$(run_tmp)
status=0
(cd "$tree/job" && TMPDIR=$tmp "$tree/guest/$(basename "$run_in_guest")" --timeout 300 -- \
  sh -c 'echo "out $LUMOVAR_GUEST $(id -u) $(pwd)"; cat host-file; ls -d "$0" 2>&1
    touch written; echo err >&2; exit 7' "$elsewhere") \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 7 ] && pass "exit status 7 comes back" || fail "exit status $status, not 7"
grep -qx "out 1 0 $tree/job" "$work/out" \
  && pass "output, LUMOVAR_GUEST, root and the directory under /tmp come back" \
  || fail "output: $(cat "$work/out")"
grep -qx "from the host $$" "$work/out" && pass "the guest reads the host's folder under /tmp" \
  || fail "the host's file under /tmp not read in the guest: $(cat "$work/out")"
grep -q "^ls: .*$elsewhere.*No such file" "$work/out" && pass "another folder of the host's /tmp is not in the guest" \
  || fail "the guest saw $elsewhere: $(cat "$work/out")"
[ ! -e "$tree/job/written" ] && pass "what the command wrote stayed in the guest" \
  || fail "the command's file reached the host's $tree/job"
grep -qx err "$work/out" && pass "standard error comes back" || fail "no standard error"
grep -q 'USB/IP' "$work/err" && pass "a failure shows the guest's USB kernel log" \
  || fail "no kernel log after a failure: $(cat "$work/err")"
[ -z "$(ls -A "$tmp")" ] && pass "scratch folder removed" || fail "left: $(ls -A "$tmp")"
left_nothing "$tmp" "a finished run"

# --- A package that does not install: the command never runs ------------------
tmp=$(run_tmp)
echo "not a package" >"$work/broken.deb"
status=0
TMPDIR=$tmp "$run_in_guest" --deb "$work/broken.deb" --timeout 300 -- echo command-ran \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 125 ] && pass "broken package: status 125" || fail "broken package: status $status, not 125"
! grep -q command-ran "$work/out" && pass "broken package: the command did not run" || fail "broken package: the command ran"
grep -q 'dpkg' "$work/err" && pass "broken package: dpkg's complaint shown" \
  || fail "broken package: no word from dpkg: $(cat "$work/err")"
[ -z "$(ls -A "$tmp")" ] && pass "broken package: scratch folder removed" || fail "broken package: left $(ls -A "$tmp")"
left_nothing "$tmp" "broken package"

# --- A timeout kills the guest ------------------------------------------------
tmp=$(run_tmp)
status=0
TMPDIR=$tmp "$run_in_guest" --timeout 5 -- sleep 1000 >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] && pass "timeout: status 124" || fail "timeout: status $status, not 124"
[ -z "$(ls -A "$tmp")" ] && pass "timeout: scratch folder removed" || fail "timeout: left $(ls -A "$tmp")"
left_nothing "$tmp" "timeout"

# --- The harness stopped by a signal, the guest booting ----------------------
for signal in TERM KILL; do
  tmp=$(run_tmp)
  TMPDIR=$tmp "$run_in_guest" --timeout 300 -- sleep 1000 >/dev/null 2>&1 &
  harness=$!
  if ! wait_for "pgrep -f -- 'qemu-system.*$tmp/lumovar-guest' >/dev/null" 120; then
    fail "SIG$signal: the guest never started"
  fi
  kill -"$signal" "$harness"
  status=0
  wait "$harness" || status=$?
  case $signal in
    TERM)
      [ "$status" -eq 143 ] && pass "SIGTERM: status 143" || fail "SIGTERM: status $status, not 143"
      [ -z "$(ls -A "$tmp")" ] && pass "SIGTERM: scratch folder removed" \
        || fail "SIGTERM: left $(ls -A "$tmp")" ;;
  esac
  left_nothing "$tmp" "SIG$signal"
done

[ $failures -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "the harness keeps its promises"

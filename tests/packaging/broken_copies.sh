# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the tests of the package's checks share, sourced by each: a case edits
# a copy of a shipped file, runs the check, and wants it passed or rejected
# with the check's own reason.

passed=0 failed=0

# edit_copy NAME ORIGINAL COPY SED_SCRIPT: COPY edited by SED_SCRIPT; fails
# the case (and returns 1) when the edit changed nothing, which would let the
# case pass for no reason.
edit_copy() {
  local name=$1 original=$2 copy=$3 edit=$4
  sed -i -e "$edit" "$copy"
  if cmp -s "$original" "$copy"; then
    echo "FAIL: $name: the edit did not change $(basename "$copy")" >&2
    failed=$((failed + 1))
    return 1
  fi
}

# verdict NAME STATUS SAID REASON: the check, run, exited with STATUS and
# said SAID; with an empty REASON it had to pass, else to exit 1 saying it.
verdict() {
  local name=$1 status=$2 said=$3 reason=$4
  if [ -z "$reason" ] && [ "$status" -eq 0 ]; then
    echo "ok:   $name passes"
    passed=$((passed + 1))
  elif [ -n "$reason" ] && [ "$status" -eq 1 ] && grep -qF -- "$reason" <<<"$said"; then
    echo "ok:   $name is rejected: $reason"
    passed=$((passed + 1))
  else
    echo "FAIL: $name: exit status $status, expected ${reason:+1 with '$reason'}${reason:-0}" >&2
    echo "$said" >&2
    failed=$((failed + 1))
  fi
}

# The last line of a test: the counts, and its exit status.
summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

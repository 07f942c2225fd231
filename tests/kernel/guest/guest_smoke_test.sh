#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The guest as the real-kernel tests find it: boots it with the package
# installed and runs guest_smoke_check.sh inside, then looks at what came
# back: the check's status, the token it was given, and the kernel's log
# with the USB/IP host controller in it.
#
#   guest_smoke_test.sh RUN_IN_GUEST DEB
#
# Run by CTest (kernel.guest_smoke) in the build tree, which the guest sees.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 RUN_IN_GUEST DEB" >&2
  exit 2
fi
run_in_guest=$1 deb=$2
here=$(cd "$(dirname "$0")" && pwd)

results=$(mktemp -d "$PWD/guest-smoke.XXXXXX")
trap 'rm -rf "$results"' EXIT
# Made here, so a results folder left over from another run cannot pass.
token="smoke-$$-$RANDOM"

status=0
"$run_in_guest" --deb "$deb" --timeout 600 --results "$results" -- \
  bash "$here/guest_smoke_check.sh" "$token" || status=$?

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
[ "$status" -eq 0 ] || fail "the check in the guest ended with status $status"
[ "$(cat "$results/smoke-token" 2>/dev/null)" = "$token" ] \
  || fail "the guest's results folder did not bring back the token"
grep -q 'USB/IP Virtual Host Controller' "$results/dmesg.log" 2>/dev/null \
  || fail "the guest's kernel log lacks the USB/IP host controller"
[ $failures -eq 0 ] || exit 1
echo "the guest is as the real-kernel tests need it"

#!/bin/sh
# SPDX-License-Identifier: MIT
# A Linux bench and a Windows bench under Wine on one series at once: the
# Linux companion's watch on its one virtual converter (bench3), beside the
# Windows test's MixedBenches case (bench1), which then checks that the
# series gave each serial once, without a gap. Runs inside
# with_factory_database.sh.
#   mixed_benches.sh WINE_ROOT LUMOVAR710.EXE LINUX_LUMOVAR710 TESTS.EXE
set -u
[ $# -eq 4 ] || {
  echo "usage: $0 WINE_ROOT LUMOVAR710.EXE LINUX_LUMOVAR710 TESTS.EXE" >&2
  exit 2
}
wine_root=$1 companion=$2 linux_companion=$3 tests=$4
wine_run="$(dirname "$0")/../wine/wine_run.sh"

# Made before anything runs at once: wine_run.sh ends the Wine session.
"$wine_run" "$wine_root" "$companion" add-series --series MIX \
  --first MX000001 --last MX000999 --database "$LUMOVAR_FACTORY_OWNER" \
  --odbc-driver "$LUMOVAR_ODBC_DRIVER" || exit 1

work=$(mktemp -d /tmp/lumovar710-mixed-XXXXXX)
linux_pid=
trap '[ -z "$linux_pid" ] || kill -KILL "$linux_pid" 2>/dev/null; rm -rf "$work"' EXIT
# The Linux bench's journal in a data folder of its own.
XDG_DATA_HOME=$work "$linux_companion" --simulate watch --no-backup \
  --database "$LUMOVAR_FACTORY_OTHER_BENCH" --series MIX \
  >"$work/linux.out" 2>&1 </dev/null &
linux_pid=$!

status=0
LUMOVAR_MIXED_SERIES=MIX "$wine_run" "$wine_root" "$tests" "$companion" \
  --gtest_filter='MixedBenches*' || status=$?

kill -TERM "$linux_pid"
linux_status=0
wait "$linux_pid" || linux_status=$?
linux_pid=
cat "$work/linux.out"
if [ "$linux_status" -ne 0 ] ||
  ! grep -q ' -> MX00000[1-4]  DEVICE REPROGRAMMED' "$work/linux.out" ||
  ! grep -q 'the line ends: 1 programmed, 0 failed' "$work/linux.out"; then
  echo "FAIL: the Linux bench (status $linux_status)"
  status=1
fi
exit "$status"

#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine in the tests' prefix (made by
# make_prefix.sh), with its exit status.
#   wine_run.sh WINE_ROOT PROGRAM.exe [ARGUMENTS...]
set -eu
WINE_ROOT=${1:?usage: wine_run.sh WINE_ROOT PROGRAM.exe [ARGUMENTS...]}
shift
. "$(dirname "$0")/wine_env.sh"
status=0
"$WINELOADER" "$@" || status=$?
# The wineserver would linger for a few seconds, holding the X display and
# the prefix; the next test starts with none.
"$WINESERVER" -k 2>/dev/null || true
exit "$status"

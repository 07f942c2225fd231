# SPDX-License-Identifier: MIT
# Sourced by the installer's tests: a fresh Wine prefix of the test's own
# below WINE_ROOT, running the installers and their uninstallers in it, and
# reading what they left (files, the uninstall entry), with PASS/FAIL lines.
#   WINE_ROOT  the folder for the prefix (made anew, removed if all passed)

. "$(dirname "$0")/../wine/wine_env.sh"
# Shortcuts stay in the prefix: no menu entries on this machine's desktop.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

PRODUCT='LUMOVAR710 Reprogrammer'
UNINSTALL_PATH='Software\Microsoft\Windows\CurrentVersion\Uninstall'
UNINSTALL_KEY="HKCU\\$UNINSTALL_PATH"
ENTRY="$UNINSTALL_KEY\\LUMOVAR710Reprogrammer"
PAYLOAD='lumovar710-reprogrammer.exe lumovar710.exe README.txt LICENSE.txt lumovar710.txt'

failures=0
# printf, not echo: the messages hold Windows paths, and sh's echo would
# read their backslashes as escapes.
pass() { printf 'PASS: %s\n' "$*"; }
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}
# A failure that leaves nothing further worth checking.
die() {
  fail "$@"
  exit 1
}
# check DESCRIPTION COMMAND...: passes if COMMAND succeeds.
check() {
  description=$1
  shift
  if "$@"; then pass "$description"; else fail "$description"; fi
}
# not COMMAND...: succeeds if COMMAND fails; its output is not wanted.
not() { ! "$@" >/dev/null 2>&1; }
finish() {
  "$WINESERVER" -k 2>/dev/null
  trap - EXIT
  if [ "$failures" -eq 0 ]; then
    echo "RESULT: all checks passed"
    # A prefix is some 700 MB; a failed test's stays to be looked into.
    "$WINESERVER" -w 2>/dev/null
    rm -rf "$WINE_ROOT"
    exit 0
  fi
  echo "RESULT: FAILED ($failures failed check(s)); the prefix stays in $WINE_ROOT"
  # An exit trap's own status is not the script's unless it exits with it.
  exit 1
}

# Runs a Windows program and waits until every process it started has
# ended too (an uninstaller runs on from a copy of itself); its status.
run_windows() {
  status=0
  timeout 120 "$WINELOADER" "$@" </dev/null || status=$?
  timeout 60 "$WINESERVER" -w
  return "$status"
}

# Runs a Windows program while another one stays running in the prefix (so
# not waiting for the prefix to empty, as run_windows does); its status.
run_windows_beside() {
  status=0
  timeout 120 "$WINELOADER" "$@" </dev/null || status=$?
  return "$status"
}

# Waits, at most a minute, for the uninstaller that uninstall.exe started in
# this prefix to end: it runs from a copy, its command line ending in
# _?=FOLDER. Fails if it is still running.
wait_for_uninstaller() {
  tries=600
  while [ "$tries" -gt 0 ]; do
    running=
    for pid in $(pgrep -f '_[?]='); do
      tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
        grep -qxF "WINEPREFIX=$WINEPREFIX" && running=yes
    done
    [ -n "$running" ] || return 0
    tries=$((tries - 1))
    sleep 0.1
  done
  return 1
}

# The Unix path of a Windows path in the prefix.
unix_path() { "$WINELOADER" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# The Windows path of a Unix path.
windows_path() { "$WINELOADER" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# The value of an environment variable as Windows programs see it.
windows_variable() {
  "$WINELOADER" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'
}

# The data of value NAME of the uninstall entry; fails if there is none.
# Asked up to three times: a query that starts a new wineserver right after
# the last one ended has once answered nothing (seen in a fresh clone's CI
# run, the value there before and after).
entry_value() {
  for try in 1 2 3; do
    "$WINELOADER" reg query "$ENTRY" /v "$1" 2>/dev/null | tr -d '\r' |
      sed -n "s/^ *$1 \{1,\}REG_[A-Z_]* \{1,\}//p" | grep . && return 0
    [ "$try" -lt 3 ] && sleep 1
  done
  return 1
}

entry_exists() { "$WINELOADER" reg query "$ENTRY" >/dev/null 2>&1; }

# How many entries among the user's installed programs carry our name.
entries_named_ours() {
  "$WINELOADER" reg query "$UNINSTALL_KEY" /s 2>/dev/null | tr -d '\r' |
    grep -c "^ *DisplayName \{1,\}REG_SZ \{1,\}$PRODUCT\$"
}

# Passes if the entry's value NAME reads EXPECTED.
expect_value() {
  actual=$(entry_value "$1")
  if [ "$actual" = "$2" ]; then
    pass "the entry's $1 is '$2'"
  else
    fail "the entry's $1 is '$actual', expected '$2'"
  fi
}

# Passes if each of the installed files is in FOLDER (a Unix path).
expect_payload_in() {
  missing=
  for file in $PAYLOAD uninstall.exe; do
    [ -f "$1/$file" ] || missing="$missing $file"
  done
  if [ -z "$missing" ]; then
    pass "every installed file is in $1"
  else
    fail "missing from $1:$missing"
  fi
}

# Passes if none of the installed files is left in FOLDER (a Unix path).
expect_payload_gone_from() {
  left=
  for file in $PAYLOAD uninstall.exe; do
    [ ! -e "$1/$file" ] || left="$left $file"
  done
  if [ -z "$left" ]; then
    pass "no installed file is left in $1"
  else
    fail "left in $1:$left"
  fi
}

# Runs QuietUninstallString, as a tool that removes programs would, with
# RUNNER (default run_windows).
quiet_uninstall() {
  runner=${1:-run_windows}
  command=$(entry_value QuietUninstallString) || return 1
  # "C:\...\uninstall.exe" /S
  program=$(printf '%s\n' "$command" | sed -n 's/^"\([^"]*\)" \(.*\)$/\1/p')
  arguments=$(printf '%s\n' "$command" | sed -n 's/^"\([^"]*\)" \(.*\)$/\2/p')
  [ -n "$program" ] || return 1
  # shellcheck disable=SC2086 # the arguments as the entry splits them
  "$runner" "$program" $arguments
}

# What an install is, to be compared before and after: each installed file's
# kind, size, time and contents, the shortcut's, and the entry's values.
install_state() {
  for file in $PAYLOAD uninstall.exe; do
    file_state "$1/$file"
  done
  file_state "$SHORTCUT"
  "$WINELOADER" reg query "$ENTRY" 2>&1 | tr -d '\r' | sort
}
file_state() {
  printf '%s: %s %s\n' "$1" "$(stat -c '%F %s %Y' "$1" 2>&1)" "$(md5sum <"$1" 2>/dev/null)"
}

"$(dirname "$0")/../wine/make_prefix.sh" "$WINE_ROOT" >/dev/null ||
  die "no fresh Wine prefix in $WINE_ROOT"
LOCAL_APP_DATA=$(unix_path "$(windows_variable LOCALAPPDATA)")
START_MENU=$(unix_path "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
[ -d "$LOCAL_APP_DATA" ] || die "no %LOCALAPPDATA% in the prefix"
DEFAULT_FOLDER="$LOCAL_APP_DATA/Programs/$PRODUCT"
SHORTCUT="$START_MENU/$PRODUCT.lnk"
# Where the companion keeps its backups and serial counters.
DATA_FOLDER="$LOCAL_APP_DATA/lumovar710"

#!/bin/sh
# SPDX-License-Identifier: MIT
# The installer in a fresh Wine prefix, as an administrator runs it: a
# silent install puts the files in the user's own programs folder, the
# shortcut in the Start menu and the entry among the installed programs; the
# installed programs start; the silent uninstall the entry names removes
# them all and keeps the companion's backups and serial counters; its copy
# run again refuses.
#   install_uninstall_test.sh WINE_ROOT SETUP.EXE PROBE.EXE VERSION
# Runs on a display (with_xvfb.sh). Exit status 0 only if every check holds.
set -u
[ $# -eq 4 ] || {
  echo "usage: $0 WINE_ROOT SETUP.EXE PROBE.EXE VERSION" >&2
  exit 2
}
WINE_ROOT=$1 setup=$2 probe_exe=$3 version=$4
. "$(dirname "$0")/installer_checks.sh"
trap finish EXIT
trap 'exit 1' INT TERM HUP

check "a fresh prefix lists no $PRODUCT" [ "$(entries_named_ours)" -eq 0 ]
run_windows "$setup" /S || die "the silent install failed (status $?)"

# --- What the install left, and where ---------------------------------------
expect_payload_in "$DEFAULT_FOLDER"
folder=$(entry_value InstallLocation)
check "InstallLocation names the user's programs folder" \
  [ "$(unix_path "$folder")" = "$DEFAULT_FOLDER" ]
expect_value DisplayName "$PRODUCT"
expect_value DisplayVersion "$version"
expect_value Publisher "$PRODUCT developers"
expect_value DisplayIcon "$folder\\lumovar710-reprogrammer.exe,0"
expect_value UninstallString "\"$folder\\uninstall.exe\""
expect_value QuietUninstallString "\"$folder\\uninstall.exe\" /S"
check "one entry among the installed programs" [ "$(entries_named_ours)" -eq 1 ]
check "nothing written for all users" \
  not "$WINELOADER" reg query "HKLM\\$UNINSTALL_PATH\\LUMOVAR710Reprogrammer"
check "the Start menu shortcut is there" [ -f "$SHORTCUT" ]
check "the shortcut leads to the installed window program" \
  grep -aqF "$folder\\lumovar710-reprogrammer.exe" "$SHORTCUT"
manual="$DEFAULT_FOLDER/lumovar710.txt"
check "the manual page is rendered: a NAME heading" grep -q '^NAME' "$manual"
check "the manual page is rendered: no roff requests" not grep -q '^\.' "$manual"
check "the manual page is plain text: no backspaces or escapes" \
  not grep -q "$(printf '[\b\033]')" "$manual"

# --- The installed programs --------------------------------------------------
answer=$("$WINELOADER" "$DEFAULT_FOLDER/lumovar710.exe" --version 2>/dev/null | tr -d '\r')
check "the installed companion answers '$answer' to --version" \
  [ "$answer" = "lumovar710 $version" ]
# Through the shortcut, as from the Start menu.
"$WINELOADER" start /unix "$SHORTCUT" </dev/null >/dev/null 2>&1
if timeout 60 "$WINELOADER" "$probe_exe" wait-window "$PRODUCT" 30000; then
  pass "the shortcut starts the window program, which shows its window"
  timeout 60 "$WINELOADER" "$probe_exe" close "$PRODUCT" ||
    fail "could not close the window"
else
  fail "no window titled '$PRODUCT' after starting the shortcut"
fi
timeout 60 "$WINESERVER" -w

# --- The silent uninstall ----------------------------------------------------
# The companion's files, as a run and the production line leave them.
mkdir -p "$DATA_FOLDER/backups" "$DATA_FOLDER/serials"
echo backup >"$DATA_FOLDER/backups/1-1.4-A9C4E2F1.bin"
echo 7 >"$DATA_FOLDER/serials/QV.next"
scratch=$(mktemp -d "$WINE_ROOT/installer-test.XXXXXX") || die "no scratch folder"
cp "$DEFAULT_FOLDER/uninstall.exe" "$scratch/"

quiet_uninstall || fail "QuietUninstallString failed (status $?)"
expect_payload_gone_from "$DEFAULT_FOLDER"
check "the program folder is gone" [ ! -e "$DEFAULT_FOLDER" ]
check "the shortcut is gone" [ ! -e "$SHORTCUT" ]
check "the entry is gone" not entry_exists
check "the backups are kept" [ -f "$DATA_FOLDER/backups/1-1.4-A9C4E2F1.bin" ]
check "the serial counter is kept" [ "$(cat "$DATA_FOLDER/serials/QV.next")" = 7 ]

# --- Run again ---------------------------------------------------------------
mkdir -p "$DEFAULT_FOLDER"
echo mine >"$DEFAULT_FOLDER/lumovar710.txt"
# _?= runs it in place, so its status is its own; the folder must follow
# unquoted, as only a command line typed whole gives it.
run_windows cmd /c "$(windows_path "$scratch/uninstall.exe") /S _?=$folder"
status=$?
check "the uninstaller run a second time refuses (status $status)" [ "$status" -ne 0 ]
check "and leaves the folder's files alone" \
  [ "$(cat "$DEFAULT_FOLDER/lumovar710.txt")" = mine ]
rm -rf "$scratch" "$DEFAULT_FOLDER"

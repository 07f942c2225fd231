#!/bin/sh
# SPDX-License-Identifier: MIT
# Upgrades in a fresh Wine prefix: an older version installed into a folder
# of the user's choosing, then this one over it, silently and without
# naming a folder, goes into the same folder under the same single entry;
# the older installer is then refused; a file of the user's in the program
# folder survives the install and the uninstall.
#   upgrade_test.sh WINE_ROOT SETUP.EXE OLDER_SETUP.EXE VERSION OLDER_VERSION
# Exit status 0 only if every check holds.
set -u
[ $# -eq 5 ] || {
  echo "usage: $0 WINE_ROOT SETUP.EXE OLDER_SETUP.EXE VERSION OLDER_VERSION" >&2
  exit 2
}
WINE_ROOT=$1 setup=$2 older_setup=$3 version=$4 older_version=$5
. "$(dirname "$0")/installer_checks.sh"
trap finish EXIT
trap 'exit 1' INT TERM HUP

chosen='C:\Tools\LUMOVAR710'
chosen_folder=$(unix_path "$chosen")
mkdir -p "$chosen_folder"
echo "my notes" >"$chosen_folder/notes.txt"

run_windows "$older_setup" /S "/D=$chosen" ||
  die "the older version's silent install failed (status $?)"
expect_payload_in "$chosen_folder"
expect_value DisplayVersion "$older_version"

run_windows "$setup" /S || die "the upgrade failed (status $?)"
expect_payload_in "$chosen_folder"
expect_value DisplayVersion "$version"
expect_value InstallLocation "$chosen"
check "one entry among the installed programs after the upgrade" \
  [ "$(entries_named_ours)" -eq 1 ]
check "nothing installed in the default folder" [ ! -e "$DEFAULT_FOLDER" ]
answer=$("$WINELOADER" "$chosen_folder/lumovar710.exe" --version 2>/dev/null | tr -d '\r')
check "the upgraded companion answers '$answer'" [ "$answer" = "lumovar710 $version" ]

run_windows "$older_setup" /S
status=$?
check "the older installer over this version is refused (status $status)" \
  [ "$status" -ne 0 ]
expect_value DisplayVersion "$version"

quiet_uninstall || fail "QuietUninstallString failed (status $?)"
expect_payload_gone_from "$chosen_folder"
check "the user's file in the program folder is kept" \
  [ "$(cat "$chosen_folder/notes.txt")" = "my notes" ]
check "the entry is gone" not entry_exists

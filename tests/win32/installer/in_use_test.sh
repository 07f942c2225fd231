#!/bin/sh
# SPDX-License-Identifier: MIT
# All or nothing, in a fresh Wine prefix: with a file of the install held
# (the companion running from the program folder, as a production line
# leaves it; a folder standing in a file's place), a silent upgrade and a
# silent uninstall end with status 2 and leave every file, the uninstaller,
# the shortcut and the entry as they were; the uninstall the entry names,
# which returns once it has started, leaves them too. Once the file is free
# the upgrade writes every file and the uninstall removes them all.
#   in_use_test.sh WINE_ROOT SETUP.EXE OLDER_SETUP.EXE VERSION OLDER_VERSION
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

run_windows "$older_setup" /S || die "the older version's silent install failed (status $?)"
folder=$DEFAULT_FOLDER
windows_folder=$(entry_value InstallLocation) || die "no InstallLocation in the entry"
# One old time on every file, so that a file written again shows.
stamp=981173106
for file in $PAYLOAD uninstall.exe; do
  touch -d "@$stamp" "$folder/$file"
done
touch -d "@$stamp" "$SHORTCUT"
scratch=$(mktemp -d "$WINE_ROOT/in-use.XXXXXX") || die "no scratch folder"
# A copy run with _?= works in place and its status is its own; the one the
# entry names hands over to a copy of itself and returns at once.
cp "$folder/uninstall.exe" "$scratch/"

# --- The holders: each takes a file of the install and gives it back --------
hold_companion() {
  "$WINELOADER" "$folder/lumovar710.exe" watch </dev/null >"$scratch/watch.log" 2>&1 &
  companion=$!
  tries=600
  until grep -q 'watching for converters' "$scratch/watch.log"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || die "the companion did not start watching: $(cat "$scratch/watch.log")"
    sleep 0.1
  done
}
release_companion() {
  "$WINELOADER" taskkill /F /IM lumovar710.exe >/dev/null 2>&1
  wait "$companion"
  timeout 60 "$WINESERVER" -w
}
hold_folder() {
  mv "$folder/README.txt" "$scratch/README.txt"
  mkdir "$folder/README.txt"
}
release_folder() {
  rmdir "$folder/README.txt"
  mv "$scratch/README.txt" "$folder/README.txt"
}

for holder in companion folder; do
  "hold_$holder"
  held=$(install_state "$folder")

  run_windows_beside "$setup" /S
  status=$?
  check "$holder held: the upgrade ends with status 2 ($status)" [ "$status" -eq 2 ]
  check "$holder held: the upgrade left the install as it was" \
    [ "$(install_state "$folder")" = "$held" ]

  run_windows_beside cmd /c "$(windows_path "$scratch/uninstall.exe") /S _?=$windows_folder"
  status=$?
  check "$holder held: the uninstall ends with status 2 ($status)" [ "$status" -eq 2 ]
  check "$holder held: the uninstall left the install as it was" \
    [ "$(install_state "$folder")" = "$held" ]

  quiet_uninstall run_windows_beside || fail "$holder held: QuietUninstallString did not start (status $?)"
  check "$holder held: the uninstaller QuietUninstallString started has ended" wait_for_uninstaller
  check "$holder held: QuietUninstallString left the install as it was" \
    [ "$(install_state "$folder")" = "$held" ]

  "release_$holder"
done
expect_value DisplayVersion "$older_version"

# --- Free again: both succeed -----------------------------------------------
run_windows "$setup" /S || fail "the upgrade with nothing held failed (status $?)"
expect_value DisplayVersion "$version"
unwritten=
for file in $PAYLOAD uninstall.exe; do
  [ "$(stat -c %Y "$folder/$file")" != "$stamp" ] || unwritten="$unwritten $file"
done
check "the upgrade wrote every file again${unwritten:+ (not:$unwritten)}" [ -z "$unwritten" ]

quiet_uninstall || fail "QuietUninstallString with nothing held failed (status $?)"
expect_payload_gone_from "$folder"
check "the program folder is gone" [ ! -e "$folder" ]
check "the shortcut is gone" [ ! -e "$SHORTCUT" ]
check "the entry is gone" not entry_exists
rm -rf "$scratch"

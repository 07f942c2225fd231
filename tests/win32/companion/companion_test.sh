#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows companion as a user runs it, under Wine, where no USB device is
# present: each command's output and exit status, and `image --output`
# writing the same 128 bytes twice over one file.
#   companion_test.sh WINE_ROOT LUMOVAR710.EXE
set -u
wine_root=${1:?usage: companion_test.sh WINE_ROOT LUMOVAR710.EXE}
exe=${2:?usage: companion_test.sh WINE_ROOT LUMOVAR710.EXE}
run="$(dirname "$0")/../wine/wine_run.sh $wine_root $exe"

failures=0
# check NAME EXPECTED_STATUS EXPECTED_LAST_LINES ARGUMENTS...
# EXPECTED_LAST_LINES may hold several lines: the output must end with them.
check() {
  name=$1 want_status=$2 want_last=$3
  shift 3
  output=$($run "$@" 2>&1)
  status=$?
  output=$(printf '%s\n' "$output" | tr -d '\r')
  last=$(printf '%s\n' "$output" | tail -n "$(printf '%s\n' "$want_last" | wc -l)")
  if [ "$status" -eq "$want_status" ] && [ "$last" = "$want_last" ]; then
    echo "PASS: $name"
  else
    echo "FAIL: $name: status $status (want $want_status), last lines '$last' (want '$want_last')"
    printf '%s\n' "$output"
    failures=$((failures + 1))
  fi
}

check version 0 "lumovar710 1.0.0.12" --version
check list-without-devices 0 \
  "No converter with the default identity (VID 0403, PID 6001)." list
check program-without-converter 1 "lumovar710: no converter with the default identity (VID 0403, PID 6001) is plugged in
FAILED TO FIND DEVICE" program
check no-simulator-on-windows 2 \
  "lumovar710: --simulate is not available in this build" --simulate program
check unknown-command 2 "lumovar710: unknown command 'frobnicate'" frobnicate
# Accepted, and nothing to log: the vendor's driver translates the requests.
check verbose-accepted 1 "FAILED TO FIND DEVICE" --verbose program
# An empty word ("$GOLDEN" unset) is no file: never the built-in image.
check empty-word 2 "lumovar710: verify takes an image file, not an empty word" \
  verify ""

# Output lost (standard output a full device): said, and never a success;
# image sends nothing, so 2.
lost=$( { $run image >/dev/full; echo "exit $?"; } 2>&1 | tr -d '\r')
if [ "$lost" = "lumovar710: standard output could not be written; what it \
shows is incomplete
exit 2" ]; then
  echo "PASS: output lost"
else
  echo "FAIL: output lost: '$lost'"
  failures=$((failures + 1))
fi

# The raw image, written twice over the same file: Windows refuses to rename
# onto an existing file unless asked to replace it.
image_dir=$(mktemp -d "$wine_root/companion.XXXXXX")
trap 'rm -rf "$image_dir"' EXIT
for attempt in first second; do
  if $run image --output "$image_dir/image.bin" >/dev/null 2>&1; then
    echo "PASS: image --output, $attempt time"
  else
    echo "FAIL: image --output, $attempt time"
    failures=$((failures + 1))
  fi
done
# Product ID 0xEC70 at bytes 4-5, checksum 0x7612 at bytes 126-127.
bytes=$(od -An -tx1 -v "$image_dir/image.bin" 2>/dev/null | tr -s ' \n' ' ')
size=$(wc -c <"$image_dir/image.bin" 2>/dev/null || echo 0)
set -- $bytes
if [ "$size" -eq 128 ] && [ "$5 $6" = "70 ec" ] && \
   [ "$(echo "$bytes" | awk '{print $127, $128}')" = "12 76" ]; then
  echo "PASS: the image file holds the 128 bytes a run writes"
else
  echo "FAIL: the image file: $size bytes: $bytes"
  failures=$((failures + 1))
fi
ls "$image_dir" | grep -q partial && {
  echo "FAIL: a partial file was left behind"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ]

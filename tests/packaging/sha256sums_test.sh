#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release's checksum list (packaging/sha256sums.sh) on folders of
# downloads: written, it names every file once without the folder, with the
# sum sha256sum gives, and nothing else, and `sha256sum -c` passes in the
# folder as a user runs it; a file changed, removed or a list gone bad
# afterwards fails its check; a folder holding what is no download (a link,
# a FIFO, a folder), an escaped name or nothing at all is refused, with the
# old list left as it was.
#
#   sha256sums_test.sh PACKAGING_DIR
#
# Run by CTest (test ReleaseChecksums).
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 PACKAGING_DIR" >&2
  exit 2
fi
sums_sh=$1/sha256sums.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=broken_copies.sh
source "$(dirname "$0")/broken_copies.sh"

# downloads DIR: a folder of the kinds of file a release holds, one with a
# blank in its name, one empty, one hidden.
downloads() {
  mkdir -p "$1"
  printf 'deb' >"$1/lumovar710-reprogrammer_1.0.0.12_amd64.deb"
  printf 'zip' >"$1/lumovar710 portable.zip"
  : >"$1/empty.txt"
  printf 'hidden' >"$1/.hidden"
}

# run_case NAME EXPECTED_REASON ARGS...: sha256sums.sh ARGS passes, or fails
# saying EXPECTED_REASON; a FIFO must not make it wait.
run_case() {
  local name=$1 reason=$2 status=0 said
  shift 2
  said=$(timeout 20 bash "$sums_sh" "$@" 2>&1) || status=$?
  verdict "$name" "$status" "$said" "$reason"
}

# Written: exactly the files, by bare name, with their sums, and checked.
dir=$work/written
downloads "$dir"
printf 'stale' >"$dir/SHA256SUMS"
run_case Written '' "$dir"
expected=$(cd "$dir" && sha256sum -- .hidden empty.txt lumovar710*)
if [ "$(sort "$dir/SHA256SUMS")" = "$(sort <<<"$expected")" ] \
    && (cd "$dir" && sha256sum -c --strict SHA256SUMS >/dev/null) \
    && [ ! -e "$dir/SHA256SUMS.new" ]; then
  verdict "Written list" 0 '' ''
else
  verdict "Written list" 1 "$(cat "$dir/SHA256SUMS")" 'each file once, by its bare name'
fi
run_case CheckedAgain '' --check "$dir"

# After the list was written.
for fault in changed removed list-edited junk-line; do
  dir=$work/$fault
  downloads "$dir"
  bash "$sums_sh" "$dir" >/dev/null
  case $fault in
    changed) printf 'deb!' >"$dir/lumovar710-reprogrammer_1.0.0.12_amd64.deb" ;;
    removed) rm "$dir/empty.txt" ;;
    list-edited) sed -i '1s/^\([0-9a-f]*\)  /\1 /' "$dir/SHA256SUMS" ;;
    junk-line) echo 'not a checksum line' >>"$dir/SHA256SUMS" ;;
  esac
  run_case "Check after: $fault" 'SHA256SUMS: the files do not match it' --check "$dir"
done
dir=$work/no-list
downloads "$dir"
run_case "Check without a list" 'SHA256SUMS: not a regular file' --check "$dir"

# refused NAME REASON MAKE: a downloads folder with a listed SHA256SUMS, then
# MAKE run in it; writing is refused saying REASON, and the list is as before.
refused() {
  local name=$1 reason=$2 make=$3 dir=$work/$1 before
  downloads "$dir"
  bash "$sums_sh" "$dir" >/dev/null
  before=$(cat "$dir/SHA256SUMS")
  (cd "$dir" && eval "$make")
  run_case "$name" "$reason" "$dir"
  if [ "$(cat "$dir/SHA256SUMS")" != "$before" ]; then
    verdict "$name leaves the list" 1 "$(cat "$dir/SHA256SUMS")" 'the list as before'
  fi
}
refused Fifo 'fifo: not a regular file' 'mkfifo fifo'
refused Link 'link.deb: not a regular file' 'ln -s lumovar710-reprogrammer_1.0.0.12_amd64.deb link.deb'
refused DanglingLink 'gone: not a regular file' 'ln -s nowhere gone'
refused Folder 'sub: not a regular file' 'mkdir sub'
refused BackslashName "a\\b.zip: a name sha256sum would escape" 'touch "a\\b.zip"'
refused LineBreakName 'a name sha256sum would escape' "touch \"\$(printf 'a\\nb.zip')\""

mkdir "$work/empty"
run_case "Empty folder" 'no files to sum' "$work/empty"
touch "$work/plain-file"
run_case "Not a folder" 'plain-file: not a folder' "$work/plain-file"
ln -s "$work/written" "$work/link-to-folder"
run_case "Link to a folder" 'link-to-folder: not a folder' "$work/link-to-folder"

summary

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every test file under TESTS_DIR is named by a CMakeLists.txt: its own
# folder's or one above it (by file name), or its own folder's by the name
# before "_test" (as tests/umockdev/ names its programs). Each folder lists
# its sources by hand, so a file that no list names would never run, and a
# merge that brings one in without its line would go unnoticed.
#
#   test_sources_check.sh TESTS_DIR
#
# Run by CTest (test TestSources).
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 TESTS_DIR" >&2
  exit 2
fi
tests=$(realpath "$1")

named_above() {  # folder file: named by the CMakeLists.txt of folder or one above
  local folder=$1 file=$2
  while :; do
    if [ -f "$folder/CMakeLists.txt" ] && grep -qwF -- "$file" "$folder/CMakeLists.txt"; then
      return 0
    fi
    [ "$folder" = "$tests" ] && return 1
    folder=$(dirname "$folder")
  done
}

unnamed=0
while IFS= read -r -d '' path; do
  folder=$(dirname "$path") file=$(basename "$path")
  stem=${file%_test.*}
  if named_above "$folder" "$file"; then continue; fi
  if [ -f "$folder/CMakeLists.txt" ] && grep -qw -- "$stem" "$folder/CMakeLists.txt"; then
    continue
  fi
  echo "FAIL: no CMakeLists.txt names ${path#"$tests"/}" >&2
  unnamed=$((unnamed + 1))
done < <(find "$tests" \( -name '*_test.cpp' -o -name '*_test.c' -o -name '*_test.sh' \) -type f -print0)

[ "$unnamed" -eq 0 ] || exit 1
echo "every test file is named by a CMakeLists.txt"

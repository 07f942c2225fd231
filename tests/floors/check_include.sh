#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds one probe that includes HEADER and checks the outcome: with
# EXPECTED "yes" it builds; with "no" it fails because HEADER is not on the
# include path (any other failure fails the check too).
#   check_include.sh CMAKE BUILD_DIR TARGET HEADER yes|no
set -uo pipefail
cmake=$1 build_dir=$2 target=$3 header=$4 expected=$5

output=$("$cmake" --build "$build_dir" --target "$target" 2>&1)
status=$?
case "$expected" in
  yes)
    [ $status -eq 0 ] && exit 0
    echo "$output"
    echo "FAIL: $target should build with $header"
    ;;
  no)
    if [ $status -ne 0 ] && grep -qF "$header: No such file or directory" <<<"$output"; then
      exit 0
    fi
    echo "$output"
    echo "FAIL: $target should not find $header"
    ;;
esac
exit 1

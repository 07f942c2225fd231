#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a build tree, for the guest to install, and
# leaves it at OUTPUT: the fixture the real-kernel tests share, so each build
# kind (plain, sanitizers) tests its own programs.
#
#   make_test_package.sh CPACK CPACK_CONFIG OUTPUT
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 CPACK CPACK_CONFIG OUTPUT" >&2
  exit 2
fi
cpack=$1 config=$2 output=$3

work="$output.d"
rm -rf "$work" "$output"
mkdir -p "$work"
if ! "$cpack" --config "$config" -G DEB -B "$work" </dev/null >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "cpack did not build the package" >&2
  exit 1
fi
debs=("$work"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  cat "$work/cpack.log" >&2
  echo "cpack made ${#debs[@]} packages in $work, not one" >&2
  exit 1
fi
mv "${debs[0]}" "$output"
rm -rf "$work"
echo "built $output"

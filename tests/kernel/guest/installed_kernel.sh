#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the version of the newest installed kernel that has both an image in
# /boot and its modules under /lib/modules: the one the guest boots, so the
# harness follows whatever linux-image-amd64 brings rather than a version
# written down here.
#
#   installed_kernel.sh
set -euo pipefail

newest=""
for image in /boot/vmlinuz-*; do
  [ -e "$image" ] || continue
  version=${image#/boot/vmlinuz-}
  [ -f "/lib/modules/$version/modules.dep" ] || continue
  newest=$(printf '%s\n%s\n' "$newest" "$version" | sed '/^$/d' | sort -V | tail -n 1)
done
if [ -z "$newest" ]; then
  echo "no kernel with both /boot/vmlinuz-VERSION and /lib/modules/VERSION;" \
    "scripts/install-deps.sh test installs linux-image-amd64" >&2
  exit 1
fi
echo "$newest"

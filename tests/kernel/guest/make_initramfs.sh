#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the guest's initramfs: busybox, the modules the guest needs to mount
# the host's root over 9p under an overlay, and the init that does it
# (initramfs_init.sh).
#
#   make_initramfs.sh KERNEL_VERSION OUTPUT
#
# The modules and the order to load them in come from the kernel's own
# dependency data (modprobe --show-depends), so a kernel that builds one of
# them in, or needs another beneath it, is followed without a change here.
# The staging folder is OUTPUT.d, beside the archive.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 KERNEL_VERSION OUTPUT" >&2
  exit 2
fi
version=$1 output=$2
here=$(cd "$(dirname "$0")" && pwd)

# virtio_pci carries the 9p transport's device; overlay puts the guest's
# writable layer over the read-only root.
root_modules=(virtio_pci 9pnet_virtio 9p overlay)

staging="$output.d"
rm -rf "$staging"
mkdir -p "$staging"/{bin,modules,proc,sys,dev,lower,rw,newroot}

busybox=/bin/busybox
if [ ! -x "$busybox" ]; then
  echo "no $busybox; scripts/install-deps.sh test installs busybox-static" >&2
  exit 1
fi
# The initramfs has no libraries: a dynamically linked busybox would not run.
if ldd "$busybox" >/dev/null 2>&1; then
  echo "$busybox is linked dynamically; the guest needs busybox-static" >&2
  exit 1
fi
cp "$busybox" "$staging/bin/busybox"
cp "$here/initramfs_init.sh" "$staging/init"
chmod 0755 "$staging/init"

# "insmod PATH" lines in load order, a module shared by two only once;
# "builtin NAME" lines need nothing.
dependencies=$(for module in "${root_modules[@]}"; do
  modprobe -S "$version" --show-depends "$module"
done)
load_order="$staging/modules/load-order"
: >"$load_order"
while read -r verb path _; do
  [ "$verb" = insmod ] || continue
  name=$(basename "$path")
  grep -qxF "${name%%.ko*}.ko" "$load_order" && continue
  # busybox's insmod takes plain modules only.
  case "$name" in
    *.ko) cp "$path" "$staging/modules/" ;;
    *.ko.xz) xz -dc "$path" >"$staging/modules/${name%.xz}" ;;
    *.ko.zst) zstd -qdc "$path" >"$staging/modules/${name%.zst}" ;;
    *.ko.gz) gzip -dc "$path" >"$staging/modules/${name%.gz}" ;;
    *) echo "unknown module file $path" >&2; exit 1 ;;
  esac
  echo "${name%%.ko*}.ko" >>"$load_order"
done <<<"$dependencies"

(cd "$staging" && find . -mindepth 1 | "$busybox" cpio -o -H newc 2>/dev/null) >"$output"

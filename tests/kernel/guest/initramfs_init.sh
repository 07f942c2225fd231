#!/bin/busybox sh
# SPDX-License-Identifier: MIT
# The guest's first process, from the initramfs (make_initramfs.sh): loads
# the modules, mounts the host's root read-only over 9p under a tmpfs layer
# (so the guest may write anywhere and the host sees none of it), mounts the
# writable share for results at /run/guest-results, and hands over to the
# session script named on the kernel command line (lumovar.session=PATH).
# Whatever goes wrong ends in a power-off, so the host never waits out its
# timeout on a guest that cannot go on.

/bin/busybox mkdir -p /usr/bin /sbin /usr/sbin
/bin/busybox --install -s
export PATH=/bin:/sbin:/usr/bin:/usr/sbin

mount -t proc proc /proc
mount -t devtmpfs devtmpfs /dev
# The initramfs has no console node of its own, so the kernel could give
# init none: take the serial console from devtmpfs.
exec </dev/console >/dev/console 2>&1

say() { echo "lumovar-guest: $*"; }
give_up() {
  say "$*; powering off"
  poweroff -f
}

# The accelerator probe only asks whether a kernel starts at all.
if grep -qw lumovar.probe /proc/cmdline; then
  say "kernel up"
  poweroff -f
fi

while read -r module; do
  insmod "/modules/$module" || give_up "insmod $module failed"
done </modules/load-order

# 9p's default message size makes every read of the root a crawl of small
# messages; cache=loose, since nothing changes the host's files under a run.
share_options=trans=virtio,version=9p2000.L,msize=512000
mount -t 9p -o "$share_options,ro,cache=loose" hostroot /lower \
  || give_up "the host's root did not mount"
mount -t tmpfs -o mode=0755 guest-layer /rw
mkdir -p /rw/upper /rw/work
mount -t overlay -o lowerdir=/lower,upperdir=/rw/upper,workdir=/rw/work guest-root /newroot \
  || give_up "the overlay did not mount"

mount -t tmpfs -o mode=0755,nosuid,nodev tmpfs /newroot/run
mkdir -p /newroot/run/guest-results
mount -t 9p -o "$share_options" results /newroot/run/guest-results \
  || give_up "the results share did not mount"

session=$(sed -n 's/.*lumovar\.session=\([^ ]*\).*/\1/p' /proc/cmdline)
[ -n "$session" ] || give_up "no lumovar.session= on the kernel command line"

# /dev and /proc go along (the console stays open on them).
mount --move /dev /newroot/dev
mount --move /proc /newroot/proc
# The session runs as a child, so a session that dies still powers off.
exec switch_root /newroot /bin/busybox sh -c \
  '/bin/bash "$0" || echo "lumovar-guest: the session failed"; /bin/busybox poweroff -f' \
  "$session"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Boots the guest on the installed kernel and the given initramfs and waits
# for it to power off: 1 vCPU, 1.5 GiB, the host's root read-only and SHARE
# writable over 9p, the serial console into CONSOLE_LOG.
#
#   start_guest.sh KERNEL INITRAMFS SHARE CONSOLE_LOG ACCELERATOR SECONDS [KERNEL_ARGS...]
#
# Exits with QEMU's status, or 124 when SECONDS ran out and the guest was
# killed. The guest dies with this process however it ends (the parent-death
# signal at each step), so no QEMU outlives its caller.
set -euo pipefail

if [ $# -lt 6 ]; then
  echo "usage: $0 KERNEL INITRAMFS SHARE CONSOLE_LOG ACCELERATOR SECONDS [KERNEL_ARGS...]" >&2
  exit 2
fi
kernel=$1 initramfs=$2 share=$3 console_log=$4 accelerator=$5 seconds=$6
shift 6

# The kernel's console is quiet but for warnings; its log (dmesg) keeps
# every level. panic=-1 with -no-reboot: a guest whose init dies ends at once.
kernel_args="console=ttyS0 loglevel=4 panic=-1 log_buf_len=1M $*"
# multidevs=remap: the host's root spans several file systems, whose inode
# numbers would otherwise collide in the guest. A comma in a path is
# written twice in QEMU's options.
exec setpriv --pdeathsig KILL -- timeout --kill-after=5 "$seconds" \
  setpriv --pdeathsig KILL -- qemu-system-x86_64 \
  -accel "$accelerator" -m 1536 -smp 1 \
  -nodefaults -no-user-config -display none -monitor none -no-reboot \
  -serial "file:$console_log" \
  -kernel "$kernel" -initrd "$initramfs" -append "$kernel_args" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=${share//,/,,},mount_tag=results,security_model=none,multidevs=remap" \
  </dev/null

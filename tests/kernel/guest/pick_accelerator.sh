#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the accelerator the guest runs with: kvm when a guest kernel
# actually starts with it (on some machines /dev/kvm is there but the guest
# hangs), tcg otherwise. LUMOVAR_GUEST_ACCEL=kvm|tcg skips the probe.
#
#   pick_accelerator.sh KERNEL INITRAMFS SCRATCH
#
# The probe boots the initramfs with lumovar.probe, on which its init only
# says it is up and powers off; it gets 20 s, several times what a kernel
# needs under KVM.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 KERNEL INITRAMFS SCRATCH" >&2
  exit 2
fi
kernel=$1 initramfs=$2 scratch=$3
here=$(dirname "$0")

case "${LUMOVAR_GUEST_ACCEL:-}" in
  kvm | tcg) echo "$LUMOVAR_GUEST_ACCEL"; exit 0 ;;
  "") ;;
  *) echo "LUMOVAR_GUEST_ACCEL is '$LUMOVAR_GUEST_ACCEL', not kvm or tcg" >&2; exit 2 ;;
esac

if [ -r /dev/kvm ] && [ -w /dev/kvm ]; then
  probe="$scratch/kvm-probe"
  mkdir -p "$probe"
  "$here/start_guest.sh" "$kernel" "$initramfs" "$probe" "$probe/console.log" kvm 20 \
    lumovar.probe >"$probe/qemu.log" 2>&1 || true
  if grep -q 'lumovar-guest: kernel up' "$probe/console.log" 2>/dev/null; then
    echo kvm
    exit 0
  fi
  echo "a guest kernel did not start under KVM; using TCG" >&2
fi
echo tcg

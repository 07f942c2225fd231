#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command as root inside a QEMU guest on this machine's installed
# Linux kernel, with this machine's root file system (read-only, under a
# throw-away layer), the given Debian package installed, systemd-udevd
# running and the USB/IP host controller (vhci-hcd) loaded: so a test meets
# a real usbcore, ftdi_sio and udev.
#
#   run_in_guest.sh [--deb FILE] [--timeout SECONDS] [--results DIR] -- COMMAND [ARGS...]
#
# COMMAND runs in the current directory, which the guest sees at the same
# path, with LUMOVAR_GUEST=1 and LUMOVAR_GUEST_RESULTS naming a folder whose files come
# back to the host. Its output is printed when the guest has powered off;
# on failure the guest's USB kernel log too. --results DIR copies that folder
# (the command's files, command.log, session.log, dmesg.log) to DIR.
#
# The guest has a /tmp of its own, empty: a folder of the host's /tmp that
# holds the current directory or this harness is put back in it at the same
# path (guest_session.sh), so a tree cloned or built under /tmp runs as any
# other; the rest of the host's /tmp stays out of sight. /tmp itself, and
# /run, /dev, /proc and /sys, which the guest also has of its own, are
# refused.
#
# Exit status: COMMAND's; 2 for bad arguments; 124 when SECONDS (default
# 600) ran out and the guest was killed; 125 when the guest never ran the
# command. Everything temporary lives in one scratch folder under TMPDIR,
# removed at the end (LUMOVAR_GUEST_KEEP=1 keeps it). The guest is killed
# however this script ends. Run as root, as CI does: QEMU reads the host's
# files as the user it runs as, so under another user the guest's root cannot
# read root-only files such as /etc/shadow (and useradd fails).
set -euo pipefail

# Physical paths: the guest is shown folders, not the links that lead there.
here=$(cd "$(dirname "$0")" && pwd -P)
usage() {
  echo "usage: $0 [--deb FILE] [--timeout SECONDS] [--results DIR] -- COMMAND [ARGS...]" >&2
  exit 2
}

deb="" seconds=600 results_copy=""
while [ $# -gt 0 ]; do
  case "$1" in
    --deb) [ $# -ge 2 ] || usage; deb=$2; shift 2 ;;
    --timeout) [ $# -ge 2 ] || usage; seconds=$2; shift 2 ;;
    --results) [ $# -ge 2 ] || usage; results_copy=$2; shift 2 ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
[ $# -gt 0 ] || usage
[[ "$seconds" =~ ^[1-9][0-9]{0,5}$ ]] || { echo "--timeout takes whole seconds, not '$seconds'" >&2; exit 2; }
if [ -n "$deb" ] && [ ! -f "$deb" ]; then
  echo "--deb $deb is not a regular file" >&2
  exit 2
fi
directory=$(pwd -P)
tmp=$(cd /tmp && pwd -P)
# The folders of the host's /tmp the guest is to see, by their names there.
tmp_folders=()
for path in "$directory" "$here"; do
  case "$path/" in
    "$tmp/")
      echo "the guest has a /tmp of its own; run from a folder in it, not from /tmp itself" >&2
      exit 2 ;;
    /run/* | /dev/* | /proc/* | /sys/*)
      echo "the guest has /run, /dev, /proc and /sys of its own: it cannot be shown $path" >&2
      exit 2 ;;
    "$tmp"/*)
      folder=${path#"$tmp"/}
      folder=${folder%%/*}
      [ "${tmp_folders[0]:-}" = "$folder" ] || tmp_folders+=("$folder") ;;
  esac
done
# The session's path goes on the kernel command line, which splits at blanks.
if [[ "$here" =~ [[:space:]] ]]; then
  echo "the harness's folder '$here' has a blank in its path; the guest cannot be told it" >&2
  exit 2
fi

started=$(date +%s%N)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lumovar-guest.XXXXXX")
guest_pid=""
finish() {
  if [ -n "$guest_pid" ]; then
    kill -TERM "$guest_pid" 2>/dev/null || true
    wait "$guest_pid" 2>/dev/null || true
  fi
  if [ "${LUMOVAR_GUEST_KEEP:-}" = 1 ]; then
    echo "kept: $scratch" >&2
  else
    rm -rf "$scratch"
  fi
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

never_ran() {
  echo "lumovar-guest: $*" >&2
  for log in qemu.log console.log share/session.log; do
    if [ -s "$scratch/$log" ]; then
      echo "--- $log" >&2
      tail -n 60 "$scratch/$log" >&2
    fi
  done
  exit 125
}

version=$("$here/installed_kernel.sh") || never_ran "no kernel to boot"
kernel=/boot/vmlinuz-$version
initramfs=$scratch/initramfs.cpio
"$here/make_initramfs.sh" "$version" "$initramfs" || never_ran "the initramfs was not built"

share=$scratch/share
mkdir "$share"
# A copy in the share, since the guest sees only those folders of the host's
# /tmp.
guest_deb=""
if [ -n "$deb" ]; then
  cp "$deb" "$share/package.deb"
  guest_deb=/run/guest-results/package.deb
fi
{
  printf 'job_directory=%q\n' "$directory"
  printf 'job_tmp_folders=('
  [ ${#tmp_folders[@]} -eq 0 ] || printf '%q ' "${tmp_folders[@]}"
  printf ')\n'
  printf 'job_deb=%q\n' "$guest_deb"
  printf 'job_command=('
  printf '%q ' "$@"
  printf ')\n'
} >"$share/job.sh"

accelerator=$("$here/pick_accelerator.sh" "$kernel" "$initramfs" "$scratch")
booted=$(date +%s%N)
"$here/start_guest.sh" "$kernel" "$initramfs" "$share" "$scratch/console.log" "$accelerator" \
  "$seconds" "lumovar.session=$here/guest_session.sh" >"$scratch/qemu.log" 2>&1 &
guest_pid=$!
guest_status=0
wait "$guest_pid" || guest_status=$?
guest_pid=""

[ "$guest_status" -ne 124 ] || {
  [ ! -s "$share/command.log" ] || { echo "--- command.log" >&2; cat "$share/command.log" >&2; }
  echo "lumovar-guest: killed after $seconds s" >&2
  tail -n 30 "$scratch/console.log" >&2 || true
  exit 124
}
[ -f "$share/status" ] || never_ran "the guest never ran the command (QEMU status $guest_status)"

status=$(cat "$share/status")
cat "$share/command.log"
if [ "$status" -ne 0 ]; then
  echo "--- the guest's kernel log, its USB lines (dmesg.log)" >&2
  grep -iE 'usb|vhci|ftdi|tty' "$share/dmesg.log" | tail -n 60 >&2 || true
fi
if [ -n "$results_copy" ]; then
  mkdir -p "$results_copy"
  cp -R "$share/." "$results_copy/"
  rm -f "$results_copy/package.deb"
fi
read -r command_uptime <"$share/command-uptime"
awk -v a="$started" -v b="$booted" -v u="$command_uptime" -v e="$(date +%s%N)" -v k="$accelerator" \
  'BEGIN { printf "lumovar-guest: %s; the command began after %.1f s, all took %.1f s\n", k, (b - a) / 1e9 + u, (e - a) / 1e9 }' >&2
exit "$status"

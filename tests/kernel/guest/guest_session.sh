#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The guest's session, run from the host's tree once initramfs_init.sh has
# switched to the overlay root (with /dev, /proc and /run mounted): makes the
# root a normal system, installs the package under test, starts udev, loads
# the USB/IP host controller, and runs the job's command.
#
# The job is run_in_guest.sh's job.sh in the results share: job_directory,
# job_tmp_folders (the host's /tmp folders it needs), job_deb (empty for
# none) and the command, job_command. The command's output goes to
# command.log there and its exit status to status; the session's own output
# to session.log, and the kernel's log to dmesg.log.
# Power-off is the caller's.
# shellcheck disable=SC2154 # job_directory, job_tmp_folders, job_deb, job_command: job.sh's
set -euo pipefail

results=/run/guest-results
exec </dev/null >"$results/session.log" 2>&1
trap 'dmesg >"$results/dmesg.log"; sync' EXIT
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root TERM=dumb
say() { echo "lumovar-guest: $*" | tee /dev/console; }

mount -t sysfs -o nosuid,nodev,noexec sysfs /sys
mkdir -p /dev/pts /dev/shm
mount -t devpts -o nosuid,noexec,gid=5,mode=0620,ptmxmode=0666 devpts /dev/pts
mount -t tmpfs -o nosuid,nodev,mode=1777 tmpfs /dev/shm
mkdir -m 1777 /run/lock

# shellcheck source=/dev/null
. "$results/job.sh"

# A /tmp of the guest's own, with the host's folders the job lives in put
# back at their paths, as the guest's layer shows them (writable, the host
# seeing none of it). A tree under /tmp then runs as one anywhere else.
host_tmp=/run/host-tmp
mkdir "$host_tmp"
mount --bind /tmp "$host_tmp"
mount -t tmpfs -o nosuid,nodev,mode=1777 tmpfs /tmp
for folder in "${job_tmp_folders[@]}"; do
  mkdir "/tmp/$folder"
  mount --bind "$host_tmp/$folder" "/tmp/$folder"
done
umount "$host_tmp"
rmdir "$host_tmp"

# busybox's, since iproute2 is not on every machine.
busybox=/bin/busybox
"$busybox" hostname lumovar-guest
# A USB/IP server in the guest listens on the loopback.
"$busybox" ip link set lo up

# Before udev starts, so the rules it reads are the package's. The triggers
# (man-db's index, above all) are left pending: slow under emulation, and
# nothing here reads them.
if [ -n "$job_deb" ]; then
  dpkg -i --no-triggers "$job_deb"
fi

/lib/systemd/systemd-udevd --daemon
udevadm trigger --type=subsystems --action=add
udevadm trigger --type=devices --action=add
udevadm settle --timeout=120
# The host controller the USB/IP client attaches to. The serial drivers are
# left to the kernel and udev, which load them when a device asks for them.
modprobe vhci-hcd
udevadm settle --timeout=60

export LUMOVAR_GUEST=1 LUMOVAR_GUEST_RESULTS="$results"
cd "$job_directory"
read -r uptime _ </proc/uptime
echo "$uptime" >"$results/command-uptime"
say "running the command at $uptime s"
status=0
"${job_command[@]}" >"$results/command.log" 2>&1 || status=$?
say "the command ended with status $status"
echo "$status" >"$results/status.new"
mv "$results/status.new" "$results/status"

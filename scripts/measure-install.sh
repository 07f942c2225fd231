#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures what the two commands cost on a fresh machine: the packages apt
# installs, its download size, and the minutes. The figures in docs/performance.md
# come from here.
#   scripts/measure-install.sh [--full] [WORKDIR]
#
# Needs root, the Debian 12 mirror this machine's apt uses (its sources name
# it: scripts/apt-mirror.sh) and a few GB of disk; installs debootstrap if it
# is missing. In WORKDIR (default /var/tmp/lumovar-measure) it makes a Debian 12
# root, base/, that holds the packages of scripts/fresh-machine-packages.txt
# (those that Debian 12 has), with no package lists and an empty download
# cache, as a fresh machine starts. base/ is kept and reused by later runs
# (delete it to start over). Then, each in a fresh copy of base/ with this
# working tree in /project:
#   run    scripts/install-deps.sh run, then scripts/run.sh lumovar710 --version
#          (the build up to where the window can start)
#   test   scripts/install-deps.sh test, then the test build (configure and
#          build build/); with --full the whole of scripts/test.sh instead
# The copies are removed afterwards; their logs stay in WORKDIR.
set -euo pipefail
cd "$(dirname "$0")/.."

full=0
if [ "${1:-}" = "--full" ]; then full=1; shift; fi
work=$(realpath -m "${1:-/var/tmp/lumovar-measure}")
# The fresh machine takes its packages from where this one does.
if ! mirror=$(scripts/apt-mirror.sh bookworm) ||
  ! security=$(scripts/apt-mirror.sh bookworm-security); then
  echo "measure-install.sh: this machine's apt sources name no Debian 12" \
    "(bookworm) mirror, or none for its security updates" >&2
  exit 2
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "measure-install.sh: run it as root (it makes and enters a chroot)" >&2
  exit 2
fi
command -v debootstrap >/dev/null || {
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
}
mkdir -p "$work"

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[$i]}" 2>/dev/null || umount -lR "${mounted[$i]}" || true
  done
  mounted=()
}
trap unmount_all EXIT

enter() {  # root command... : runs the command in the root, as a login would
  local root=$1; shift
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

mount_system() {  # root
  local root=$1
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc"; mounted+=("$root/proc")
  mount --rbind /sys "$root/sys"; mounted+=("$root/sys")
  mount --rbind /dev "$root/dev"; mounted+=("$root/dev")
}

# --- The fresh machine ---------------------------------------------------------
make_base() {
  local base=$work/base
  [ -e "$base/.complete" ] && return
  rm -rf --one-file-system "$base"
  echo "== Making the fresh machine in $base"
  debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/base.log"
  cat >"$base/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
  # apt and dpkg as the project's machines have them set.
  echo force-unsafe-io >"$base/etc/dpkg/dpkg.cfg.d/apt-speedup"
  cat >"$base/etc/apt/apt.conf.d/90fresh-machine" <<'EOF'
Acquire::Languages "none";
Acquire::GzipIndexes "true";
Acquire::IndexTargets::deb::DEP-11 { DefaultEnabled "false"; };
Acquire::IndexTargets::deb::DEP-11-icons { DefaultEnabled "false"; };
Acquire::IndexTargets::deb::DEP-11-icons-small { DefaultEnabled "false"; };
Acquire::IndexTargets::deb::DEP-11-icons-large { DefaultEnabled "false"; };
Acquire::IndexTargets::deb::DEP-11-icons-hidpi { DefaultEnabled "false"; };
Acquire::IndexTargets::deb::DEP-11-icons-large-hidpi { DefaultEnabled "false"; };
EOF
  # No services start inside the root.
  printf '#!/bin/sh\nexit 101\n' >"$base/usr/sbin/policy-rc.d"
  chmod 755 "$base/usr/sbin/policy-rc.d"

  mount_system "$base"
  enter "$base" apt-get update >>"$work/base.log"
  enter "$base" apt-cache pkgnames | sort -u >"$work/bookworm-names.txt"
  grep -v '^#' scripts/fresh-machine-packages.txt | sort -u >"$work/fresh.txt"
  comm -12 "$work/fresh.txt" "$work/bookworm-names.txt" >"$work/fresh-in-bookworm.txt"
  comm -23 "$work/fresh.txt" "$work/bookworm-names.txt" >"$work/fresh-not-in-bookworm.txt"
  echo "   $(wc -l <"$work/fresh-in-bookworm.txt") packages of the fresh machine;" \
    "$(wc -l <"$work/fresh-not-in-bookworm.txt") not in Debian 12, left out" \
    "(see $work/fresh-not-in-bookworm.txt)"
  local fresh
  mapfile -t fresh <"$work/fresh-in-bookworm.txt"
  enter "$base" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${fresh[@]}" >>"$work/base.log"
  enter "$base" apt-get clean
  rm -rf "$base"/var/lib/apt/lists/*
  unmount_all
  touch "$base/.complete"
}

# --- One command ---------------------------------------------------------------
# Minutes on the clock, and the processor minutes the command's processes used
# (user and system): the clock depends on what else the machine is doing, the
# processor minutes much less.
timed() {  # root log command... : prints "CLOCK CPU" minutes, fails as the command does
  local root=$1 log=$2; shift 2
  local start end
  start=$(date +%s.%N)
  if ! enter "$root" bash -c "cd /project && { $*; } && times >/tmp/times" >>"$log" 2>&1; then
    echo "measure-install.sh: '$*' failed; see $log" >&2
    return 1
  fi
  end=$(date +%s.%N)
  # The second line of `times`: the children's user and system time, "1m2.5s".
  sed -n 2p "$root/tmp/times" | awk -v s="$start" -v e="$end" '{
    for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); cpu += t[1] * 60 + t[2] }
    printf "%.1f %.1f", (e - s) / 60, cpu / 60 }'
}

measure() {  # run|test
  local what=$1 root=$work/$1 log=$work/$1.log
  rm -rf --one-file-system "$root"
  cp -a "$work/base" "$root"
  mkdir "$root/project"
  git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - | tar -xf - -C "$root/project"
  mount_system "$root"
  : >"$log"

  local install build
  install=$(timed "$root" "$log" scripts/install-deps.sh "$what")
  if [ "$what" = run ]; then
    build=$(timed "$root" "$log" scripts/run.sh lumovar710 --version)
  elif [ $full -eq 1 ]; then
    build=$(timed "$root" "$log" scripts/test.sh)
  else
    build=$(timed "$root" "$log" "cmake -S . -B build && cmake --build build -j $(nproc)")
  fi

  local packages download disk load
  packages=$(sed -n 's/.* \([0-9]*\) newly installed.*/\1/p' "$log")
  download=$(sed -n 's/^Need to get \(.*\) of archives.*/\1/p' "$log")
  disk=$(sed -n 's/^After this operation, \(.*\) of additional disk space.*/\1/p' "$log")
  load=$(cut -d' ' -f3 /proc/loadavg)
  unmount_all
  rm -rf --one-file-system "$root"

  local after="scripts/run.sh lumovar710 --version"
  if [ "$what" = test ]; then
    after="the test build"; [ $full -eq 1 ] && after="scripts/test.sh"
  fi
  read -r install install_cpu <<<"$install"
  read -r build build_cpu <<<"$build"
  printf '%s: %s packages, %s to download, %s on disk\n' \
    "$what" "${packages:-0}" "${download:-0 B}" "${disk:-0 B}"
  printf '  install %s min (processor %s min); then %s %s min (processor %s min)\n' \
    "$install" "$install_cpu" "$after" "$build" "$build_cpu"
  printf '  load average of the last 15 minutes at the end: %s on %s cores\n' \
    "$load" "$(nproc)"
}

make_base
echo "== On a fresh copy each:"
measure run
measure test

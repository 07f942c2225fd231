#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that one of the two commands (or the
# benchmarks) needs, skipping those already present. Runs apt-get update at
# most once.
#   scripts/install-deps.sh run     building and running the programs
#   scripts/install-deps.sh bench   that, and the benchmarks of the bench preset
#   scripts/install-deps.sh kernel  that, and the test build and the guest that
#                                   the real-kernel tests and figures run in
#   scripts/install-deps.sh test    all of that, and building and running every test
set -euo pipefail

run_packages=(
  cmake make g++ pkg-config             # the build
  qt6-base-dev fonts-liberation         # the window and its faces
  libusb-1.0-0-dev                      # real converters on Linux
  unixodbc-dev                          # the factory database, through ODBC's driver manager
)

bench_packages=(
  libbenchmark-dev                      # Google Benchmark
  xvfb                                  # the window's start-up, on a virtual X display
  umockdev libumockdev-dev              # the real USB path, emulated
  postgresql-15                         # the factory database's server, which tests start
  odbc-postgresql                       # the driver the companion's database code talks to
)

kernel_packages=(
  libgtest-dev libgmock-dev libx11-dev  # the test build, whose programs the guest runs
  dpkg-dev file                         # the package the guest installs
  # The real Linux kernel in a QEMU guest (tests/kernel/guest/): the
  # emulator, the kernel it boots, busybox for the initramfs, and what the
  # guest runs from this machine's root: the USB/IP client, udev, modprobe,
  # pgrep
  qemu-system-x86 linux-image-amd64 busybox-static usbip udev kmod procps
)

test_packages=(
  clang-format                          # the formatting gate
  clang libclang-rt-14-dev              # fuzzing: clang and libFuzzer's runtime
  xauth                                 # the real-window test
  desktop-file-utils                    # checks of the desktop entry
  appstream libxml2-utils               # and of the AppStream metadata
  lintian                               # the Debian package's check
  groff-base man-db                     # the manual pages' check
  g++-mingw-w64-x86-64 g++-mingw-w64-i686  # the native Windows programs
  googletest                            # GoogleTest's sources, for Windows
  wine wine64 fonts-wine xdotool        # running them here, under Wine
  nsis                                  # their installer
)

# Each group holds the one before it.
packages=("${run_packages[@]}")
case "${1:-}" in
  run) ;;
  bench) packages+=("${bench_packages[@]}") ;;
  kernel) packages+=("${bench_packages[@]}" "${kernel_packages[@]}") ;;
  test) packages+=("${bench_packages[@]}" "${kernel_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/install-deps.sh run | bench | kernel | test" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"

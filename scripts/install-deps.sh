#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that one of the two commands needs, skipping
# those already present. Runs apt-get update at most once.
#   scripts/install-deps.sh run    building and running the programs
#   scripts/install-deps.sh test   that, and building and running every test
set -euo pipefail

run_packages=(
  cmake make g++ pkg-config             # the build
  qt6-base-dev fonts-liberation         # the window and its faces
  libusb-1.0-0-dev                      # real converters on Linux
)

test_packages=(
  libgtest-dev libgmock-dev             # the tests
  clang-format                          # the formatting gate
  clang libclang-rt-14-dev              # fuzzing: clang and libFuzzer's runtime
  libbenchmark-dev                      # the benchmarks
  xvfb xauth libx11-dev                 # the real-window test
  umockdev libumockdev-dev              # tests of the real path, emulated
  desktop-file-utils                    # checks of the desktop entry
  appstream libxml2-utils               # and of the AppStream metadata
  dpkg-dev file lintian                 # the Debian package: its Depends, its check
  groff-base man-db                     # the manual pages' check
  g++-mingw-w64-x86-64 g++-mingw-w64-i686  # the native Windows programs
  googletest                            # GoogleTest's sources, for Windows
  wine wine64 fonts-wine xdotool        # running them here, under Wine
  nsis                                  # their installer
  # The real Linux kernel in a QEMU guest (tests/kernel/guest/): the
  # emulator, the kernel it boots, busybox for the initramfs, and what the
  # guest runs from this machine's root: the USB/IP client, udev, modprobe,
  # pgrep
  qemu-system-x86 linux-image-amd64 busybox-static usbip udev kmod procps
)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/install-deps.sh run | test" >&2; exit 2 ;;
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

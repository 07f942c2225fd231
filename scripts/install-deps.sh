#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need, skipping
# those already present. Runs apt-get update at most once.
set -euo pipefail

packages=(
  cmake make g++                        # the build
  libgtest-dev libgmock-dev             # the tests
  libbenchmark-dev                      # the benchmarks
  qt6-base-dev fonts-liberation         # the window and its faces
  xvfb xauth libx11-dev                 # the real-window test
  libusb-1.0-0-dev                      # real converters on Linux
  umockdev libumockdev-dev              # tests of the real path, emulated
  desktop-file-utils                    # checks of the desktop entry
  dpkg-dev file                         # the Debian package: its Depends
  g++-mingw-w64-x86-64 g++-mingw-w64-i686  # the native Windows programs
  googletest                            # GoogleTest's sources, for Windows
  wine wine64 fonts-wine xdotool        # running them here, under Wine
)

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

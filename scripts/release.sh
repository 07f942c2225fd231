#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds every download of a release into dist/ (emptied first): the Debian
# package (the `run` preset's package target), the source archive of HEAD,
# the Windows installer and zip (scripts/windows-dist.sh), and SHA256SUMS
# over them, checked before it ends. Says what it made.
#
#   scripts/release.sh [--allow-dirty]
#
# Refuses a tree with changes not committed, since the package is built
# from the tree and the source archive from HEAD; --allow-dirty builds
# anyway (for a trial, not a release). Refuses too when CHANGELOG.md's newest
# release is not the project's version (HACKING.md: "Cut a release").
set -euo pipefail
cd "$(dirname "$0")/.."

allow_dirty=false
case "${1:-}" in
  "") ;;
  --allow-dirty) allow_dirty=true ;;
  *)
    echo "usage: scripts/release.sh [--allow-dirty]" >&2
    exit 2
    ;;
esac

if [ ! -f scripts/windows-dist.sh ]; then
  echo "release: scripts/windows-dist.sh, which makes the Windows downloads, is missing" >&2
  exit 1
fi
if [ -n "$(git status --porcelain)" ]; then
  if ! $allow_dirty; then
    git status --short >&2
    echo "release: the tree has changes not committed (above); commit them, or pass" \
      "--allow-dirty for a trial build from the tree as it is" >&2
    exit 1
  fi
  echo "release: building from a tree with changes not committed (--allow-dirty);" \
    "the source archive is HEAD without them"
fi

name=lumovar710-reprogrammer
dist=dist

# The version as CMake reads it from project(VERSION).
cmake --preset run >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-run/CMakeCache.txt)
if [ -z "$version" ]; then
  echo "release: no project version in build-run/CMakeCache.txt" >&2
  exit 1
fi
bash packaging/changelog.sh check CHANGELOG.md "$version"

rm -rf "$dist"
mkdir "$dist"

echo "release: the Debian package of $version"
cmake --build --preset run -j "$(nproc)" --target package
cp "build-run/${name}_${version}_$(dpkg --print-architecture).deb" "$dist/"

echo "release: the source archive of HEAD ($(git rev-parse --short HEAD))"
git archive --format=tar.gz --prefix="$name-$version/" \
  --output="$dist/$name-$version.tar.gz" HEAD

echo "release: the Windows installer and zip"
bash scripts/windows-dist.sh "$dist/"

bash packaging/sha256sums.sh "$dist"

echo "release: $version in $dist/:"
(cd "$dist" && stat --printf '  %n  %s bytes\n' -- *)

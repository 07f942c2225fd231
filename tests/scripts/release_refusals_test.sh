#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/release.sh refuses before it builds or empties dist/: a wrong
# argument, a tree with changes not committed (untracked, changed, staged),
# and a tree without the script that makes the Windows downloads. Each case
# runs in a small repository of its own that holds the release script, the
# script it calls and the ignore list as they are in the source tree; past
# the refusals its install step stops the script with status 97, so a
# broken guard shows as that status instead of a build.
#
#   release_refusals_test.sh SOURCE_DIR
#
# Run by CTest (test ReleaseRefusals).
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 SOURCE_DIR" >&2
  exit 2
fi
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
git_in() { git -C "$clone" -c user.name=test -c user.email=test@example.invalid "$@"; }

fresh_clone() {  # name: a clean repository in $clone, with a file in its dist/
  clone=$work/$1
  mkdir -p "$clone/scripts"
  cp "$source_dir/scripts/release.sh" "$source_dir/scripts/windows-dist.sh" "$clone/scripts/"
  cp "$source_dir/.gitignore" "$clone/"
  printf '#!/bin/sh\nexit 97\n' >"$clone/scripts/install-deps.sh"
  chmod +x "$clone/scripts/install-deps.sh"
  echo "project(sample)" >"$clone/CMakeLists.txt"
  echo "# sample" >"$clone/README.md"
  git init -q "$clone"
  git_in add -A
  git_in commit -qm "the release script under test; no installs"
  mkdir "$clone/dist"
  echo "an earlier download" >"$clone/dist/keep"
}

expect() {  # status words-of-the-message [arguments...]
  local want_status=$1 want_text=$2 status=0 out
  shift 2
  out=$(bash "$clone/scripts/release.sh" "$@" 2>&1) || status=$?
  if [ "$status" -ne "$want_status" ] || [[ "$out" != *"$want_text"* ]]; then
    echo "FAIL ${clone##*/}: status $status, expected $want_status with" \
      "'$want_text' in: $out" >&2
    failures=$((failures + 1))
  elif [ "$(cat "$clone/dist/keep" 2>/dev/null)" != "an earlier download" ]; then
    echo "FAIL ${clone##*/}: dist/ was emptied by a refused release" >&2
    failures=$((failures + 1))
  fi
}

fresh_clone wrong_argument
expect 2 "usage: scripts/release.sh [--allow-dirty]" --allow-dirt

fresh_clone untracked_file
echo "notes" >"$clone/notes.txt"
expect 1 "?? notes.txt"
expect 1 "pass --allow-dirty"

fresh_clone changed_file
echo "# an edit" >>"$clone/CMakeLists.txt"
expect 1 "M CMakeLists.txt"

fresh_clone staged_file
echo "# an edit" >>"$clone/README.md"
git_in add README.md
expect 1 "M  README.md"

fresh_clone no_windows_downloads
git_in rm -q scripts/windows-dist.sh
git_in commit -qm "no Windows downloads"
expect 1 "scripts/windows-dist.sh, which makes the Windows downloads, is missing"

# The guards let a clean tree through, and --allow-dirty a dirty one, to the
# install step (97 here).
fresh_clone clean_tree
expect 97 ""
echo "notes" >"$clone/notes.txt"
expect 97 "building from a tree with changes not committed" --allow-dirty

[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/apt-mirror.sh on sample apt folders, one a case: the URI it must
# print for a suite, or "none" (exit status 1, nothing printed).
#
#   apt_mirror_test.sh APT_MIRROR
#
# Run by CTest (test AptMirror).
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 APT_MIRROR" >&2
  exit 2
fi
apt_mirror=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

folder() {  # name: a fresh apt folder, $apt
  apt=$work/$1
  mkdir -p "$apt/sources.list.d"
}

expect() {  # suite expected
  local out status=0
  out=$(bash "$apt_mirror" "$1" "$apt") || status=$?
  local want_status=0 want_out=$2
  if [ "$2" = none ]; then want_status=1 want_out=""; fi
  if [ "$status" -ne "$want_status" ] || [ "$out" != "$want_out" ]; then
    echo "FAIL ${apt##*/} ($1): printed '$out', status $status;" \
      "expected '$want_out', status $want_status" >&2
    failures=$((failures + 1))
  fi
}

folder one_line
cat >"$apt/sources.list" <<'LIST'
deb http://mirror.example/debian bookworm main
deb http://mirror.example/debian-security bookworm-security main
LIST
expect bookworm http://mirror.example/debian
expect bookworm-security http://mirror.example/debian-security

folder options_and_slash
cat >"$apt/sources.list" <<'LIST'
deb [arch=amd64 signed-by=/usr/share/keyrings/debian.gpg] http://a.example/debian/ bookworm main
deb [ trusted=yes ] http://b.example/debian bookworm-updates main
LIST
expect bookworm http://a.example/debian
expect bookworm-updates http://b.example/debian

folder comments_and_sources
cat >"$apt/sources.list" <<'LIST'
# deb http://commented.example/debian bookworm main
#deb http://commented.example/debian bookworm main
   # deb http://indented.example/debian bookworm main
deb-src http://sources.example/debian bookworm main
deb https://packages.example/apt cloud-sdk-bookworm main
deb http://real.example/debian bookworm main # the nearest
LIST
expect bookworm http://real.example/debian

folder deb822
cat >"$apt/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
# http://snapshot.example/archive/debian/20250520T000000Z
URIs: http://deb.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.example/debian-security
Suites: bookworm-security
Components: main
SOURCES
expect bookworm http://deb.example/debian
expect bookworm-updates http://deb.example/debian
expect bookworm-security http://deb.example/debian-security

folder deb822_skipped_stanzas
cat >"$apt/sources.list.d/debian.sources" <<'SOURCES'
Types: deb-src
URIs: http://sources.example/debian
Suites: bookworm

Types: deb
URIs: http://off.example/debian
Suites: bookworm
Enabled: no

types: deb-src deb
uris:
# the old one: http://old.example/debian
 http://first.example/debian
 http://second.example/debian
suites: bookworm
SOURCES
expect bookworm http://first.example/debian

folder deb822_last_stanza_unended
printf 'Types: deb\nURIs: http://last.example/debian\nSuites: bookworm' \
  >"$apt/sources.list.d/debian.sources"
expect bookworm http://last.example/debian

folder order
cat >"$apt/sources.list.d/b.sources" <<'SOURCES'
Types: deb
URIs: http://b.example/debian
Suites: bookworm
SOURCES
echo "deb http://a.example/debian bookworm main" >"$apt/sources.list.d/a.list"
expect bookworm http://a.example/debian
echo "deb http://main.example/debian bookworm main" >"$apt/sources.list"
expect bookworm http://main.example/debian

# What apt itself skips or cannot read: another file name, a folder, a FIFO
# (which would hold the reader forever).
folder not_sources
echo "deb http://disabled.example/debian bookworm main" \
  >"$apt/sources.list.d/a.list.disabled"
mkdir "$apt/sources.list.d/b.list"
mkfifo "$apt/sources.list.d/c.sources"
echo "deb http://real.example/debian bookworm main" >"$apt/sources.list.d/d.list"
expect bookworm http://real.example/debian

folder none_for_the_suite
cat >"$apt/sources.list" <<'LIST'
# deb http://commented.example/debian bookworm main
deb-src http://sources.example/debian bookworm main
deb http://other.example/debian bullseye main
LIST
expect bookworm none

folder empty
expect bookworm none

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "every case passed"

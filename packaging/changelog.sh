#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reads CHANGELOG.md, the one place the releases are written down, for what
# is made from it and for its check. Every mode first reads the whole file
# in Keep a Changelog's shape and refuses it, saying why, where it is not:
#   "# Changelog"; then free text; then "## [Unreleased]"; then releases,
#   newest first, each "## [1.2.3.4] - YYYY-MM-DD" with "### Added" (or
#   Changed, Deprecated, Removed, Fixed, Security) sections of "- " items,
#   continued on lines indented by two; "[name]: address" link lines.
#
#   changelog.sh check CHANGELOG VERSION   the shape, and VERSION is the newest release
#   changelog.sh date CHANGELOG VERSION    the date of VERSION's entry (YYYY-MM-DD)
#   changelog.sh debian CHANGELOG NAME MAINTAINER
#                                          the Debian changelog of every release
#
# Exit status 1 with the reason on standard error when the file is refused,
# 2 on wrong arguments.
set -euo pipefail

usage() {
  echo "usage: $0 check|date CHANGELOG VERSION, or $0 debian CHANGELOG NAME MAINTAINER" >&2
  exit 2
}
mode=${1:-}
case "$mode" in
  check | date) [ $# -eq 3 ] || usage ;;
  debian) [ $# -eq 4 ] || usage ;;
  *) usage ;;
esac
changelog=$2
if [ ! -f "$changelog" ] || [ ! -r "$changelog" ]; then
  echo "$changelog: not a readable regular file" >&2
  exit 1
fi

# C locale: the Debian date's day and month names are English.
LC_ALL=C exec awk -v mode="$mode" -v file="$changelog" -v arg1="${3:-}" -v arg2="${4:-}" '
function refuse(why) { refuse_at(FNR, why) }
function refuse_at(n, why) {
  printf "%s:%d: %s\n", file, n, why > "/dev/stderr"
  refused = 1
  exit 1
}
# The date as Debian writes it, or "" when DAY is no calendar day.
function rfc2822(day,    command, out) {
  command = "date -u -R -d " day " 2>/dev/null"
  out = ""
  command | getline out
  close(command)
  return out
}
# Whether version A is above B, number by number.
function newer(a, b,    x, y, n, i) {
  n = split(a, x, ".")
  if (split(b, y, ".") > n) n = length(y)
  for (i = 1; i <= n; i++) {
    if (x[i] + 0 != y[i] + 0) return x[i] + 0 > y[i] + 0
  }
  return 0
}
function close_release() {
  if (releases > 0 && items[releases] == 0)
    refuse_at(at[releases], "the release " version[releases] " lists no change")
}

BEGIN { split("Added Changed Deprecated Removed Fixed Security", kinds, " ")
        for (k in kinds) kind[kinds[k]] = 1 }
FNR == 1 { if ($0 != "# Changelog") refuse("the first line is not \"# Changelog\""); next }
/^\[[^]]+\]: / { next }
/^## / {
  if (!unreleased) {
    if ($0 != "## [Unreleased]") refuse("the first entry is not \"## [Unreleased]\"")
    unreleased = 1
    next
  }
  close_release()
  if ($0 !~ /^## \[[0-9]+(\.[0-9]+)*\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/)
    refuse("not \"## [VERSION] - YYYY-MM-DD\": " $0)
  v = substr($0, 5, index($0, "]") - 5)
  d = substr($0, length($0) - 9)
  rfc = rfc2822(d)
  if (rfc == "") refuse("no such day: " d)
  if (releases > 0 && !newer(version[releases], v))
    refuse("the release " v " is not older than " version[releases] " above it")
  if (releases > 0 && d > date[releases])
    refuse("the release " v " is dated after " version[releases] " above it")
  releases++
  version[releases] = v; date[releases] = d; when[releases] = rfc; at[releases] = FNR
  section = ""
  next
}
!unreleased { next }
/^### / {
  section = substr($0, 5)
  if (!(section in kind)) refuse("not a kind of change of Keep a Changelog: " section)
  if (releases > 0) text[releases] = text[releases] "  * " section ":\n"
  next
}
/^$/ { next }
/^- ./ || /^  [^ ]/ {
  if (section == "") refuse("a change outside a \"### \" section")
  # The Debian changelog indents it by four, and lintian wants 80 at most.
  if (length($0) > 76) refuse("longer than 76 characters")
  if (/^- / && releases > 0) items[releases]++
  line = $0; gsub(/`/, "", line)
  if (releases > 0) text[releases] = text[releases] "    " line "\n"
  next
}
{ refuse("neither a heading, a \"- \" item nor its continuation: " $0) }

END {
  if (refused) exit 1
  if (!unreleased) refuse("no \"## [Unreleased]\" entry")
  close_release()
  if (releases == 0) refuse("no released entry")
  if (mode == "check") {
    if (version[1] != arg1)
      refuse_at(at[1], "the newest release is " version[1] ", the project is " arg1)
  } else if (mode == "date") {
    for (i = 1; i <= releases; i++) if (version[i] == arg1) { print date[i]; exit 0 }
    refuse("no entry for the release " arg1)
  } else {
    for (i = 1; i <= releases; i++) {
      if (i > 1) print ""
      printf "%s (%s) unstable; urgency=medium\n\n%s\n -- %s  %s\n", arg1, version[i],
        text[i], arg2, when[i]
    }
  }
}
' "$changelog"

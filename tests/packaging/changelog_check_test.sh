#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The reading of CHANGELOG.md (packaging/changelog.sh) on the shipped file,
# which it must pass and turn into a Debian changelog that dpkg reads as the
# same releases, and on copies with one fault each (or against a version it
# lacks, or a special file in its place), which it must refuse with its own
# reason.
#
#   changelog_check_test.sh PACKAGING_DIR CHANGELOG VERSION
#
# Run by CTest (test ChangelogCheck). The faults are made from the shipped
# file with sed, so the cases follow it as it changes.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 PACKAGING_DIR CHANGELOG VERSION" >&2
  exit 2
fi
packaging=$1 changelog=$2 version=$3
reader=$packaging/changelog.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=broken_copies.sh
source "$(dirname "$0")/broken_copies.sh"

# check_case NAME VERSION SED_SCRIPT EXPECTED_REASON: the check of the
# shipped file edited by SED_SCRIPT against VERSION fails and says
# EXPECTED_REASON; with an empty reason it passes.
check_case() {
  local name=$1 against=$2 edit=$3 reason=$4 copy=$work/$1.md status=0 said
  cp "$changelog" "$copy"
  if [ -n "$edit" ]; then
    edit_copy "$name" "$changelog" "$copy" "$edit" || return 0
  fi
  said=$(bash "$reader" check "$copy" "$against" 2>&1) || status=$?
  verdict "$name" "$status" "$said" "$reason"
}

# Edits of the newest release's heading alone ("${newest}s/a/b/}"), and
# a release added after the last one.
newest='0,/^## \[[0-9]/{/^## \[[0-9]/'
older_release() { printf '$a\\\n\\\n## [%s] - %s\\\n\\\n### Added\\\n\\\n- %s' "$@"; }

check_case ShippedChangelog "$version" '' ''
check_case VersionWithoutEntry 99.0.0.0 '' \
  "the newest release is $version, the project is 99.0.0.0"
check_case NewestIsNotTheProject "$version" "${newest}s/^## \[[^]]*\]/## [0.0.0.1]/}" \
  "the newest release is 0.0.0.1, the project is $version"
check_case OtherTitle "$version" '1s/.*/# Changes/' 'the first line is not "# Changelog"'
check_case NoUnreleasedEntry "$version" '/^## \[Unreleased\]$/d' \
  'the first entry is not "## [Unreleased]"'
check_case NoDash "$version" "${newest}s/\] - /] /}" 'not "## [VERSION] - YYYY-MM-DD"'
check_case NoSuchDay "$version" "${newest}s/ - [0-9-]*$/ - 2026-02-30/}" 'no such day: 2026-02-30'
check_case OlderAboveNewer "$version" "$(older_release 999.0.0.0 2000-01-01 x)" \
  "the release 999.0.0.0 is not older than"
check_case OlderDatedLater "$version" "$(older_release 0.0.0.1 2999-01-01 x)" \
  "the release 0.0.0.1 is dated after"
check_case ReleaseWithoutChange "$version" '$a\\n## [0.0.0.1] - 2000-01-01' \
  'the release 0.0.0.1 lists no change'
check_case UnknownKindOfChange "$version" '0,/^### /s/^### .*/### News/' \
  'not a kind of change of Keep a Changelog: News'
check_case ChangeOutsideSection "$version" '/^### /d' 'a change outside a "### " section'
check_case LooseParagraph "$version" "${newest}s/\$/\\n\\nAll of it./}" \
  'neither a heading, a "- " item nor its continuation: All of it.'
check_case LineTooLongForDebian "$version" "0,/^- /s/^- /- $(printf '%077d' 0) /" \
  'longer than 76 characters'
check_case Emptied "$version" 'd' 'no "## [Unreleased]" entry'

# In place of the file, a FIFO (which would block a reader) and a folder.
mkfifo "$work/fifo"
mkdir "$work/folder"
for special in fifo folder; do
  status=0
  said=$(timeout 10 bash "$reader" check "$work/$special" "$version" 2>&1) || status=$?
  verdict "Special file: $special" "$status" "$said" 'not a readable regular file'
done

# The Debian changelog made from it: dpkg reads every release, newest first,
# with its date; and the date of the project's version.
headings=$(sed -n 's/^## \[\([0-9.]*\)\] - \(.*\)$/\1 \2/p' "$changelog")
status=0
said=$(bash "$reader" debian "$changelog" lumovar710-reprogrammer "Someone <someone@example.invalid>" \
  >"$work/debian" 2>&1) || status=$?
read_back=$(dpkg-parsechangelog -l "$work/debian" --all -S Version 2>&1 | paste -sd ' ')
dates_back=$(dpkg-parsechangelog -l "$work/debian" --all -S Timestamp 2>&1 \
  | while read -r stamp; do date -u -d "@$stamp" +%F; done | paste -sd ' ')
if [ "$status" -eq 0 ] && [ "$read_back" = "$(cut -d ' ' -f 1 <<<"$headings" | paste -sd ' ')" ] \
    && [ "$dates_back" = "$(cut -d ' ' -f 2 <<<"$headings" | paste -sd ' ')" ]; then
  verdict DebianChangelog 0 '' ''
else
  verdict DebianChangelog 1 "$said versions: $read_back dates: $dates_back" 'the same releases'
fi
status=0
said=$(bash "$reader" date "$changelog" "$version" 2>&1) || status=$?
[ "$said" = "$(sed -n "s/^## \[$version\] - //p" "$changelog")" ] || status=1
verdict "Date of $version" "$status" "$said" ''
status=0
said=$(bash "$reader" date "$changelog" 99.0.0.0 2>&1) || status=$?
verdict "Date of a version without entry" "$status" "$said" 'no entry for the release 99.0.0.0'

summary

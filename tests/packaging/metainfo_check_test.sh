#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The AppStream metadata check on the built metadata and the shipped desktop
# entry, which it must pass, and on copies with one fault in either, which it
# must reject with its own reason.
#
#   metainfo_check_test.sh PACKAGING_DIR DESKTOP_ENTRY METAINFO VERSION
#
# Run by CTest (test MetainfoCheck). The faults are made from the files with
# sed, so the cases follow them as they change.
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 PACKAGING_DIR DESKTOP_ENTRY METAINFO VERSION" >&2
  exit 2
fi
packaging=$1 desktop=$2 metainfo=$3 version=$4
check=$packaging/check_metainfo.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=broken_copies.sh
source "$(dirname "$0")/broken_copies.sh"

# check_case NAME desktop|metainfo SED_SCRIPT EXPECTED_REASON [METAINFO_NAME]:
# the check on copies of both, the one named edited by SED_SCRIPT (and the
# metadata named METAINFO_NAME), fails and says EXPECTED_REASON; with an
# empty reason it passes.
check_case() {
  local name=$1 which=$2 edit=$3 reason=$4 dir=$work/$1 status=0 said
  local desktop_copy metainfo_copy
  mkdir "$dir"
  desktop_copy=$dir/$(basename "$desktop")
  metainfo_copy=$dir/${5:-$(basename "$metainfo")}
  cp "$desktop" "$desktop_copy"
  cp "$metainfo" "$metainfo_copy"
  if [ -n "$edit" ]; then
    local original=$desktop copy=$desktop_copy
    [ "$which" = desktop ] || original=$metainfo copy=$metainfo_copy
    edit_copy "$name" "$original" "$copy" "$edit" || return 0
  fi
  said=$(bash "$check" "$desktop_copy" "$metainfo_copy" "$version" 2>&1) || status=$?
  verdict "$name" "$status" "$said" "$reason"
}

check_case Shipped metainfo '' ''
check_case TranslatedNameBeside metainfo \
  's|^\( *\)<name>\(.*\)</name>|&\n\1<name xml:lang="de">\2 (de)</name>|' ''
check_case NameDiffers metainfo 's|<name>\(.*\)</name>|<name>\1 Tool</name>|' \
  'name: the metadata says'
check_case CommentDiffers desktop 's/^Comment=.*/& now/' \
  'summary and comment: the metadata says'
check_case IconDiffers desktop 's/^Icon=.*/Icon=utilities-terminal/' 'icon: the metadata says'
check_case CategoryOnlyInTheEntry desktop 's/^Categories=.*/&Development;/' \
  'categories: the metadata says'
check_case OtherLaunchable metainfo 's/"desktop-id">[^<]*/"desktop-id">other.desktop/' \
  'launchable: the metadata says'
check_case ProgramNotProvided metainfo '/<binary>lumovar710-reprogrammer</d' \
  'does not provide the binary lumovar710-reprogrammer'
check_case NoModalias metainfo '/<modalias>/d' 'does not provide the modalias usb:v0403p6001d*'
check_case ReprogrammedIdentity metainfo 's/usb:v0403p6001d/usb:v0403pEC70d/' \
  'does not provide the modalias usb:v0403p6001d*'
check_case OlderRelease metainfo 's/<release version="[^"]*"/<release version="0.0.0.1"/' \
  "the newest release is '0.0.0.1'"
check_case ReleaseWithoutDate metainfo 's/ date="[^"]*"//' 'appstreamcli validate'
check_case NotXml metainfo 's|</component>||' 'appstreamcli validate'
check_case NamedOtherThanItsId metainfo '' 'is not named invalid.lumovar710.reprogrammer.metainfo.xml' \
  lumovar710-reprogrammer.metainfo.xml

summary

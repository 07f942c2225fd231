#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a build tree and checks what apt would
# install from it: the programs and their manual pages, the icon, the desktop
# entry and AppStream metadata, the udev rules, the control fields.
#
#   check_package.sh CPACK CPACK_CONFIG NAME VERSION WORK_PARENT
#
# Run by CTest (test PackageDeb). Reads nothing from stdin or from $HOME, so it
# runs the same as root in CI as for a developer. The scratch folder is made
# under WORK_PARENT (inside the build tree); it is removed on success and kept
# on failure so the package can be looked at.
set -euo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 CPACK CPACK_CONFIG NAME VERSION WORK_PARENT" >&2
  exit 2
fi
cpack=$1 config=$2 name=$3 version=$4 work_parent=$5

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok:   $*"; }

# Missing tools are named, with where to get them, rather than failing later
# in some unclear way (CPack quietly leaves Depends out without dpkg-shlibdeps).
missing=()
for tool in dpkg-deb dpkg dpkg-shlibdeps file desktop-file-validate lintian appstreamcli \
    xmllint; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "FAIL: missing ${missing[*]}; scripts/install-deps.sh test installs them" >&2
  exit 1
fi

mkdir -p "$work_parent"
work=$(mktemp -d "$work_parent/package-check.XXXXXX")
trap 'if [ $failures -eq 0 ]; then rm -rf "$work"; else echo "kept to look at: $work" >&2; fi' EXIT

# --- Build it -----------------------------------------------------------------
# -B keeps the package and CPack's staging out of the build tree's top, so a
# run never disturbs (or is disturbed by) a `package` target built by hand.
if ! "$cpack" --config "$config" -G DEB -B "$work/out" </dev/null >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack did not build the package"
  exit 1
fi
arch=$(dpkg --print-architecture)
deb="$work/out/${name}_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  cat "$work/cpack.log" >&2
  ls -l "$work/out" >&2
  fail "no ${name}_${version}_${arch}.deb"
  exit 1
fi
pass "built $(basename "$deb")"

# --- Control fields -------------------------------------------------------------
dpkg-deb -I "$deb" >"$work/info"
echo "--- dpkg-deb -I"
cat "$work/info"
echo "---"
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  local got
  got=$(field "$1")
  if [ "$got" = "$2" ]; then pass "$1: $got"; else fail "$1 is '$got', not '$2'"; fi
}
expect_field Package "$name"
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section utils
[ -n "$(field Maintainer)" ] && pass "Maintainer present" || fail "no Maintainer"
[ -n "$(field Description)" ] && pass "Description present" || fail "no Description"

# Depends comes from dpkg-shlibdeps; libc6 and Qt's widgets library are
# what every build links, so their absence means it did not run.
depends=$(field Depends)
if [ -z "$depends" ]; then
  fail "no Depends line (did dpkg-shlibdeps run?)"
else
  pass "Depends: $depends"
  for lib in libc6 libqt6widgets6 libodbc2; do
    [[ ",$depends" =~ [,\ ]$lib([\ ,]|$) ]] && pass "Depends names $lib" \
      || fail "Depends does not name $lib"
  done
fi

# A bench on the factory database needs the PostgreSQL ODBC driver, which
# the companion loads by its name; every other use does without it.
expect_field Recommends odbc-postgresql

# --- Contents -------------------------------------------------------------------
dpkg-deb -c "$deb" >"$work/contents"
echo "--- dpkg-deb -c"
cat "$work/contents"
echo "---"

bin_files=(usr/bin/lumovar710-reprogrammer usr/bin/lumovar710-reprogrammer-demo usr/bin/lumovar710)
# A page for every program, compressed as Debian wants.
man_files=()
for path in "${bin_files[@]}"; do
  man_files+=("usr/share/man/man1/$(basename "$path").1.gz")
done
icon=usr/share/icons/hicolor/32x32/apps/lumovar710-reprogrammer.png
desktop=usr/share/applications/lumovar710-reprogrammer.desktop
metainfo=usr/share/metainfo/invalid.lumovar710.reprogrammer.metainfo.xml
rules_d=usr/lib/udev/rules.d
rule=$rules_d/60-lumovar710.rules
serial_rule=$rules_d/61-lumovar710-serial.rules
copyright=usr/share/doc/$name/copyright
changelog=usr/share/doc/$name/changelog.gz

# Path column is the sixth; perms the first; owner/group the second.
listed() { awk -v p="./$1" '$6 == p { print $1; found = 1 } END { exit !found }' "$work/contents"; }
for path in "${bin_files[@]}" "${man_files[@]}" "$icon" "$desktop" "$metainfo" "$rule" "$serial_rule" \
    "$copyright" "$changelog"; do
  if perms=$(listed "$path"); then pass "contains /$path ($perms)"; else fail "lacks /$path"; fi
done
for path in "${bin_files[@]}"; do
  perms=$(listed "$path" || true)
  [[ "$perms" == -rwxr-xr-x ]] || fail "/$path is '$perms', not -rwxr-xr-x"
done

# Installed files belong to root and nobody else may write them.
awk '$2 != "root/root" { print "FAIL: not root/root: " $0; bad = 1 }
     $1 !~ /^l/ && substr($1, 9, 1) == "w" { print "FAIL: world-writable: " $0; bad = 1 }
     END { exit bad }' "$work/contents" >&2 \
  && pass "all entries root/root, none world-writable" \
  || fail "ownership or permissions of the contents"

# --- The installed files themselves -------------------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"

for path in "${bin_files[@]}"; do
  [ "$(head -c 4 "$root/$path" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] \
    || fail "/$path is not an ELF program"
done

# PNG signature, then width and height from the IHDR chunk (bytes 16-23,
# big-endian): a wrong-sized icon in the 32x32 folder would be misdrawn.
if [ -f "$root/$icon" ]; then
  signature=$(head -c 8 "$root/$icon" | od -An -tx1 | tr -d ' \n')
  size=$(od -An -tu1 -j 16 -N 8 "$root/$icon" \
    | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
  if [ "$signature" = 89504e470d0a1a0a ] && [ "$size" = 32x32 ]; then
    pass "icon is a 32x32 PNG"
  else
    fail "icon is not a 32x32 PNG (signature $signature, size $size)"
  fi
fi

if [ -f "$root/$desktop" ]; then
  # Errors and warnings fail; hints are advice only.
  if validation=$(desktop-file-validate "$root/$desktop" 2>&1) \
      && ! grep -qE '(error|warning):' <<<"$validation"; then
    pass "desktop-file-validate"
  else
    echo "$validation" >&2
    fail "desktop-file-validate"
  fi
  # The entry must start a program and name an icon that the package ships.
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/$desktop" | head -n 1)
  icon_name=$(sed -n 's/^Icon=//p' "$root/$desktop" | head -n 1)
  [ -x "$root/usr/bin/$exec_name" ] && pass "Exec=$exec_name is shipped" \
    || fail "Exec=$exec_name is not in /usr/bin"
  [ "$icon_name" = "$(basename "$icon" .png)" ] && pass "Icon=$icon_name is shipped" \
    || fail "Icon=$icon_name does not match $(basename "$icon")"
fi

# What software centres read, against the desktop entry
# (check_metainfo.sh says each check it makes).
if bash "$(dirname "$0")/check_metainfo.sh" "$root/$desktop" "$root/$metainfo" "$version"; then
  pass "AppStream metadata valid, in step with the desktop entry"
else
  fail "AppStream metadata (see above)"
fi

if [ -f "$root/$rule" ]; then
  # Comments aside, the rule lines only.
  rules=$(grep -vE '^[[:space:]]*(#|$)' "$root/$rule" || true)
  for product in 6001 ec70; do
    line=$(grep -F "ATTR{idProduct}==\"$product\"" <<<"$rules" || true)
    if [ "$(wc -l <<<"$line")" -eq 1 ] \
        && grep -qF 'SUBSYSTEM=="usb"' <<<"$line" \
        && grep -qF 'ENV{DEVTYPE}=="usb_device"' <<<"$line" \
        && grep -qF 'ATTR{idVendor}=="0403"' <<<"$line" \
        && grep -qF 'TAG+="uaccess"' <<<"$line"; then
      pass "udev rule tags 0403:$product uaccess"
    else
      fail "no single uaccess rule for 0403:$product"
    fi
  done
  # Access goes to the session's user alone: any MODE whose last digit grants
  # others anything, or any GROUP, would widen it.
  if grep -qE 'MODE[[:space:]]*:?=[[:space:]]*"?[0-7]*[1-7]"?([^0-7]|$)' <<<"$rules"; then
    fail "udev rule has a MODE that grants others access"
  else
    pass "udev rule grants others nothing"
  fi
  if grep -qE '(GROUP|OWNER)[[:space:]]*:?=' <<<"$rules"; then
    fail "udev rule sets GROUP or OWNER"
  fi
  # 73-seat-late.rules turns the tag into the ACL; a later file would be too late.
  number=$(basename "$rule" | grep -oE '^[0-9]+')
  [ "$number" -lt 73 ] && pass "udev rule runs before 73-seat-late.rules" \
    || fail "udev rule $(basename "$rule") sorts after 73-seat-late.rules"
fi

# Both rule files as udev reads them, and what the serial driver rule does
# (check_udev_rules.sh says each check it makes).
if bash "$(dirname "$0")/check_udev_rules.sh" "$root/$rules_d"; then
  pass "udev rules read as udev's grammar; the serial rule binds ftdi_sio"
else
  fail "udev rules (see above)"
fi

# The pages as roff, and the companion's against its own --help
# (check_man_pages.sh says each check it makes).
if bash "$(dirname "$0")/check_man_pages.sh" "$root/usr/bin/lumovar710" \
    "${man_files[@]/#/$root/}"; then
  pass "manual pages read as roff; lumovar710(1) has every command and option"
else
  fail "manual pages (see above)"
fi

# The changelog's newest entry is this version; gzip -t catches a file that
# only looks compressed.
if [ -f "$root/$changelog" ]; then
  if gzip -t "$root/$changelog" \
      && [ "$(gzip -dc "$root/$changelog" | head -n 1)" = "$name ($version) unstable; urgency=medium" ]; then
    pass "changelog.gz opens with $version"
  else
    fail "changelog.gz is not a gzip file whose first entry is $version"
  fi
fi

# --- What Debian's own checker says ---------------------------------------------
# Errors fail, and so does any tag about the manual pages, down to the
# informational ones (typos, say); other warnings are shown but allowed.
# Exit status 1 means it found errors; anything above, that it did not run.
lintian_status=0
lintian --display-info --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 \
  || lintian_status=$?
echo "--- lintian"
cat "$work/lintian"
echo "---"
if [ "$lintian_status" -gt 1 ]; then
  fail "lintian did not run (exit status $lintian_status)"
elif grep -q '^E: ' "$work/lintian"; then
  fail "lintian reports errors"
else
  pass "lintian reports no errors"
fi
# The tags of lintian's manual page check, by name, from its own tag files.
man_tags=$(grep -rlx 'Check: documentation/manual' /usr/share/lintian/tags \
  | xargs -r -n 1 basename | sed 's/[.]tag$//')
if ! grep -qx no-manual-page <<<"$man_tags"; then
  fail "lintian's manual page tags are not in /usr/share/lintian/tags"
elif awk 'NR == FNR { tags[$0] = 1; next } /^[EWIXP]: / && ($3 in tags)' \
    <(echo "$man_tags") "$work/lintian" | grep . >&2; then
  fail "lintian has something to say about the manual pages"
else
  pass "lintian reports nothing about the manual pages"
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package OK: $(basename "$deb")"

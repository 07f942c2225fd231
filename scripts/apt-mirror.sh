#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the first URI from which this machine's apt takes SUITE, so that a
# Debian root made here (scripts/measure-install.sh) uses the machine's own
# mirror.
#   scripts/apt-mirror.sh SUITE [APT_DIR]
# Reads APT_DIR (/etc/apt) as apt does: sources.list, then the regular files
# sources.list.d/*.list (one line each) and *.sources (deb822 stanzas) in
# name order. Only binary ("deb") entries count; commented lines and stanzas
# with "Enabled: no" do not. Exit status 1 when no entry serves SUITE.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: scripts/apt-mirror.sh SUITE [APT_DIR]" >&2
  exit 2
fi
suite=$1
apt_dir=${2:-/etc/apt}

# "deb [options] URI SUITE COMPONENT...": the URI of the first line for SUITE
# (a comment's first field is never "deb").
one_line_mirror() {  # file
  awk -v suite="$suite" '
    $1 != "deb" { next }
    {
      i = 2
      if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      if ($(i + 1) == suite) { print $i; found = 1; exit }
    }
    END { exit !found }' "$1"
}

# Stanzas of "Field: value" lines (a value may go on in indented lines, and
# comment lines may come between them), apart by blank lines: the first URI
# of the first stanza for SUITE.
deb822_mirror() {  # file
  awk -v suite="$suite" '
    function value(name,   v) {
      v = field[name]
      gsub(/^[ \t]+|[ \t]+$/, "", v)
      return v
    }
    function has(name, word,   n, words, k) {
      n = split(value(name), words, /[ \t]+/)
      for (k = 1; k <= n; k++) if (words[k] == word) return 1
      return 0
    }
    function stanza_end(   uris) {
      if (has("types", "deb") && has("suites", suite) &&
          tolower(value("enabled")) != "no") {
        split(value("uris"), uris, /[ \t]+/)
        print uris[1]; found = 1; exit
      }
      delete field
    }
    /^#/ { next }
    /^[ \t]*$/ { stanza_end(); next }
    /^[ \t]/ { field[name] = field[name] " " $0; next }
    {
      name = tolower(substr($0, 1, index($0, ":") - 1))
      field[name] = substr($0, index($0, ":") + 1)
    }
    END { if (!found) stanza_end(); exit !found }' "$1"
}

mirror_in() {  # file
  [ -f "$1" ] || return 1
  case $1 in
    *.list) one_line_mirror "$1" ;;
    *.sources) deb822_mirror "$1" ;;
    *) return 1 ;;
  esac
}

shopt -s nullglob
export LC_ALL=C
for file in "$apt_dir/sources.list" "$apt_dir"/sources.list.d/*; do
  if uri=$(mirror_in "$file"); then
    echo "${uri%/}"
    exit 0
  fi
done
exit 1

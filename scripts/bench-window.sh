#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time from start to the window's first paint, and peak memory, of the
# program beside a bare Qt window, on a virtual X display. Prints medians of
# RUNS runs (default 15) and the program's ratio to the bare window.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-15}

scripts/install-deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" --target startup_reprogrammer startup_bare_window >/dev/null

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display
unset QT_QPA_PLATFORM

measure() {  # program -> lines "milliseconds kib"
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    line=$("$1" 2>/dev/null)
    paint=${line#first_paint_ns=}; paint=${paint%% *}
    echo "$(( (paint - start) / 1000 )) ${line##*peak_rss_kib=}"
  done
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

program=$(measure build-bench/bench/startup_reprogrammer)
bare=$(measure build-bench/bench/startup_bare_window)
p_ms=$(echo "$program" | awk '{ print $1 / 1000 }' | median)
b_ms=$(echo "$bare" | awk '{ print $1 / 1000 }' | median)
p_mib=$(echo "$program" | awk '{ print $2 / 1024 }' | median)
b_mib=$(echo "$bare" | awk '{ print $2 / 1024 }' | median)

printf '%-28s %10s %10s\n' "" "first paint" "peak RSS"
printf '%-28s %8.1f ms %7.1f MiB\n' "lumovar710-reprogrammer" "$p_ms" "$p_mib"
printf '%-28s %8.1f ms %7.1f MiB\n' "bare Qt window" "$b_ms" "$b_mib"
printf '%-28s %10.2f %10.2f\n' "ratio" "$(echo "$p_ms $b_ms" | awk '{ print $1 / $2 }')" \
  "$(echo "$p_mib $b_mib" | awk '{ print $1 / $2 }')"
echo "(medians of $runs runs each on a virtual X display)"

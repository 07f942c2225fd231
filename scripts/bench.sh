#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The benchmarks, each built and run on its own; docs/performance.md quotes
# what they print.
#   scripts/bench.sh run [ARGS]     a whole run on the virtual converter, and
#                                   the platform calls it makes; ARGS go to
#                                   Google Benchmark (--benchmark_repetitions=3)
#   scripts/bench.sh window         start-up to the window's first paint, and
#                                   peak memory, beside a bare Qt window on a
#                                   virtual X display: medians of RUNS (15) runs
#   scripts/bench.sh usb [ARGS]     one whole run through the real USB host on
#                                   an emulated converter against the same run
#                                   on the virtual converter
#   scripts/bench.sh kernel         the companion's whole `program` on a real
#                                   Linux kernel, in the test guest, against a
#                                   bare libusb loop sending the same requests
#   scripts/bench.sh line [ARGS]    a production line's serial number and
#                                   record, from the counter file and from the
#                                   factory database on a server it starts on
#                                   loopback, with one bench and with four
# The others but kernel build the bench preset (optimised, build-bench/); the guest
# installs the package of the default build (build/).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/bench.sh run|window|usb|kernel|line [ARGS...]" >&2
  exit 2
}

build_bench() {  # target...
  scripts/install-deps.sh bench
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j "$(nproc)" --target "$@" >/dev/null
}

window_figures() {
  local runs=${RUNS:-15}
  local display=:$((90 + RANDOM % 9))
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  # Global: the trap runs after the function has returned.
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null' EXIT
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  export DISPLAY=$display
  unset QT_QPA_PLATFORM

  measure() {  # program -> lines "milliseconds kib"
    for _ in $(seq "$runs"); do
      local start line paint
      start=$(date +%s%N)
      line=$("$1" 2>/dev/null)
      paint=${line#first_paint_ns=}; paint=${paint%% *}
      echo "$(( (paint - start) / 1000 )) ${line##*peak_rss_kib=}"
    done
  }
  median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

  local program bare p_ms b_ms p_mib b_mib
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
}

kernel_figure() {
  scripts/install-deps.sh kernel
  cmake --preset default >/dev/null
  # The guest installs the package, which holds every program.
  cmake --build --preset default -j "$(nproc)" >/dev/null
  ctest --preset default -R '^kernel[.]guest_package$' >/dev/null
  cd build
  bash ../tests/kernel/guest/run_in_guest.sh \
    --deb tests/kernel/guest/package/lumovar710.deb --timeout 900 \
    -- tests/kernel/figures/kernel_run_figure
}

[ $# -ge 1 ] || usage
benchmark=$1
shift
case $benchmark in
  run)
    build_bench reprogram_benchmark
    build-bench/bench/reprogram_benchmark "$@"
    ;;
  window)
    [ $# -eq 0 ] || usage
    build_bench startup_reprogrammer startup_bare_window
    window_figures
    ;;
  usb)
    build_bench usb_path_benchmark
    # The emulated device lives in umockdev's test bed, which only a process
    # under its preload library sees.
    umockdev-wrapper build-bench/bench/usb_path_benchmark "$@"
    ;;
  kernel)
    [ $# -eq 0 ] || usage
    kernel_figure
    ;;
  line)
    build_bench line_serials_benchmark
    build-bench/bench/line_serials_benchmark "$@"
    ;;
  *) usage ;;
esac

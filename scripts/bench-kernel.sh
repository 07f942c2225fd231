#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the companion's whole `program` on a real Linux kernel, in the test
# guest, against a bare libusb loop that sends the same requests to the
# same emulated converter, and prints both and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake --preset default >/dev/null
# The guest installs the package, which holds every program.
cmake --build --preset default -j "$(nproc)" >/dev/null
ctest --preset default -R '^kernel[.]guest_package$' >/dev/null
cd build
bash ../tests/kernel/guest/run_in_guest.sh \
  --deb tests/kernel/guest/package/lumovar710.deb --timeout 900 \
  -- tests/kernel/figures/kernel_run_figure

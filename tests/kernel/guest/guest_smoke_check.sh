#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Inside the guest (run_in_guest.sh): checks that the guest is what the
# real-kernel tests count on. Debian's 6.1 kernel; the USB/IP host controller
# loaded and its client talking to it, but no serial driver yet (that one is
# the kernel's and udev's to load); udev running and done with the devices
# present, those from before it started too; the package installed, its two
# rules in place and its companion running; a user who is not root, kept out
# of a root-only device node. Writes TOKEN to smoke-token in the results
# folder, for the host to find.
#
#   guest_smoke_check.sh TOKEN
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 TOKEN" >&2
  exit 2
fi
token=$1
package=lumovar710-reprogrammer
rules_d=/usr/lib/udev/rules.d
user=lumovar-tester

failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok:   $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
in_guest() { [ "${LUMOVAR_GUEST:-}" = 1 ] && [ -d "${LUMOVAR_GUEST_RESULTS:-}" ]; }
debian_6_1() { [[ "$(uname -r)" =~ ^6\.1\. ]] && [[ "$(uname -v)" == *Debian* ]]; }
module_loaded() { grep -q "^$1 " /proc/modules; }
usbip_port_runs() { usbip port >/dev/null; }
udevd_running() { pgrep -x systemd-udevd >/dev/null && udevadm control --ping; }
# devtmpfs makes a USB device node 0600; udev's default rules make it 0664.
udev_set_root_hub_mode() { [ "$(stat -c %a /dev/bus/usb/001/001)" = 664 ]; }
# The serial port was there before udev started: only the harness's trigger
# has udev apply its rules to it (group dialout, as for /dev/ttyUSB*).
udev_set_serial_port_group() { [ "$(stat -c %G /dev/ttyS0)" = dialout ]; }
package_installed() {
  [ "$(dpkg-query -W -f='${Status}' "$package")" = "install ok installed" ]
}
rule_from_package() {
  [ -f "$rules_d/$1" ] && [ "$(dpkg-query -S "$rules_d/$1" | cut -d: -f1)" = "$package" ]
}
# The whole text first: a reader that stops at its first match would close
# the pipe under the companion, which then rightly fails.
companion_runs() {
  local help
  help=$(/usr/bin/lumovar710 --help) && grep -q '^Usage: lumovar710 ' <<<"$help"
}
user_made() { id -u "$user" >/dev/null 2>&1 || useradd --user-group --create-home "$user"; }
as_user() { setpriv --reuid="$user" --regid="$user" --init-groups -- "$@"; }
user_is_not_root() { [ "$(as_user id -u)" -ne 0 ] && [ "$(as_user id -un)" = "$user" ]; }
user_kept_from_root_hub() { ! as_user sh -c 'exec 3<>/dev/bus/usb/001/001' 2>/dev/null; }
companion_runs_as_user() { as_user /usr/bin/lumovar710 --help >/dev/null; }

check "LUMOVAR_GUEST=1 and the results folder" in_guest
check "Debian's 6.1 kernel ($(uname -r))" debian_6_1
check "vhci_hcd loaded" module_loaded vhci_hcd
check "the usbip client reads the host controller's ports" usbip_port_runs
check "ftdi_sio not loaded before any converter" eval '! module_loaded ftdi_sio'
check "systemd-udevd running and answering" udevd_running
check "udev set the root hub's node to 0664" udev_set_root_hub_mode
check "udev set /dev/ttyS0's group to dialout" udev_set_serial_port_group
check "$package installed" package_installed
check "60-lumovar710.rules from the package" rule_from_package 60-lumovar710.rules
check "61-lumovar710-serial.rules from the package" rule_from_package 61-lumovar710-serial.rules
check "/usr/bin/lumovar710 --help" companion_runs
check "a user who is not root" user_made
check "setpriv runs as $user" user_is_not_root
check "$user cannot open the root hub's node for writing" user_kept_from_root_hub
check "$user runs lumovar710 --help" companion_runs_as_user

echo "$token" >"$LUMOVAR_GUEST_RESULTS/smoke-token"
if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"

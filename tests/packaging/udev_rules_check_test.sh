#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The udev rule check on the rules the package ships, which it must pass, and
# on copies with one fault each, which it must reject with its own reason.
#
#   udev_rules_check_test.sh PACKAGING_DIR
#
# Run by CTest (test UdevRules). The faults are made from the shipped files
# with sed, so the cases follow the rules as they change.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 PACKAGING_DIR" >&2
  exit 2
fi
packaging=$1
check=$packaging/check_udev_rules.sh
access=60-lumovar710.rules
serial=61-lumovar710-serial.rules

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=broken_copies.sh
source "$(dirname "$0")/broken_copies.sh"

# check_case NAME FILE SED_SCRIPT EXPECTED_REASON: the check on the shipped
# rules with FILE edited by SED_SCRIPT fails and says EXPECTED_REASON; with
# an empty SED_SCRIPT and reason it passes.
check_case() {
  local name=$1 file=$2 edit=$3 reason=$4 dir=$work/$1 status=0 said
  mkdir "$dir"
  cp "$packaging/$access" "$packaging/$serial" "$dir/"
  if [ -n "$edit" ]; then
    edit_copy "$name" "$packaging/$file" "$dir/$file" "$edit" || return 0
  fi
  said=$(bash "$check" "$dir" 2>&1) || status=$?
  verdict "$name" "$status" "$said" "$reason"
}

guard='\/bin\/grep -qsx 0403.ec70 \/sys\/bus\/usb-serial\/drivers\/ftdi_sio\/new_id || '

check_case ShippedRules "$serial" '' ''
check_case ActionAssignedNotMatched "$serial" 's/ACTION=="add"/ACTION="add"/' \
  'ACTION cannot be assigned (=)'
check_case EveryAction "$serial" 's/ACTION=="add", //' \
  'serial rule does not match ACTION=="add"'
check_case InterfacesToo "$serial" 's/ENV{DEVTYPE}=="usb_device", //' \
  'serial rule does not match ENV{DEVTYPE}=="usb_device"'
check_case OtherProduct "$serial" 's/"ec70"/"6001"/' \
  'serial rule does not match ATTR{idProduct}=="ec70"'
check_case ProgramFoundThroughPath "$serial" 's|"/sbin/modprobe|"modprobe|' \
  'RUN program is not an absolute path: modprobe'
check_case DeviceTextInTheCommand "$serial" 's/echo 0403 ec70/echo $attr{serial}/' \
  'RUN has a $ or % substitution'
check_case DriverAfterTheWrite "$serial" \
  's/\(RUN+="\/sbin[^"]*"\), \(RUN+="\/bin\/sh[^"]*"\)/\2, \1/' \
  "serial rule's first RUN is not '/sbin/modprobe -b ftdi_sio'"
check_case BlacklistIgnored "$serial" 's/modprobe -b /modprobe /' \
  "serial rule's first RUN is not '/sbin/modprobe -b ftdi_sio'"
check_case WritesTheIdEveryTime "$serial" "s/$guard//" \
  "writes new_id again when it already lists 0403 ec70"
check_case WrongId "$serial" 's/echo 0403 ec70/echo 0403 ec71/' \
  "does not write '0403 ec70' into new_id"
check_case UsbDriverNotUsbSerial "$serial" 's|usb-serial/drivers|usb/drivers|g' \
  'does not use /sys/bus/usb-serial/drivers/ftdi_sio/new_id alone'
check_case TwoRules "$serial" '$p' 'does not hold exactly one rule'
check_case UnquotedValue "$serial" 's/SUBSYSTEM=="usb"/SUBSYSTEM==usb/' \
  'no KEY=="value" at: SUBSYSTEM==usb'
check_case NoCommaBetweenKeys "$serial" 's/"usb", ENV/"usb" ENV/' \
  'no comma before: ENV{DEVTYPE}'
check_case UnknownKey "$serial" 's/ATTR{idVendor}/ATTRIBUTE{idVendor}/' \
  'unknown key ATTRIBUTE'
check_case AttributeWithoutName "$serial" 's/ATTR{idVendor}/ATTR/' \
  'ATTR needs a {name}'
check_case AccessRuleUnterminated "$access" '/^SUBSYSTEM/s/"uaccess"/"uaccess/' \
  'no KEY=="value" at: TAG+="uaccess'
check_case NoSerialRule "$serial" 'd' 'does not hold exactly one rule'

summary

#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails unless a driver imports ntoskrnl.exe alone: Wine loads a .sys that
# imports ntdll or kernel32 as a DLL, and it never starts as a driver.
#   imports_only_ntoskrnl.sh OBJDUMP DRIVER.sys
set -eu
[ $# -eq 2 ] || {
  echo "usage: imports_only_ntoskrnl.sh OBJDUMP DRIVER.sys" >&2; exit 2; }
dlls=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' |
  tr '[:upper:]' '[:lower:]')
echo "imports: $dlls"
[ "$dlls" = ntoskrnl.exe ]

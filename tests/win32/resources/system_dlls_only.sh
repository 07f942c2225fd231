#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails if a Windows program imports a DLL that is not part of Windows: the
# programs are linked statically and must run from a bare folder. (odbc32.dll
# is Windows' own ODBC driver manager; the PostgreSQL driver it loads by name
# for the factory database is a bench's install, not an import.)
#   system_dlls_only.sh OBJDUMP PROGRAM.exe
set -eu
[ $# -eq 2 ] || {
  echo "usage: system_dlls_only.sh OBJDUMP PROGRAM.exe" >&2; exit 2; }
headers=$("$1" -p "$2")
dlls=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || { echo "$2: no imported DLLs found" >&2; exit 1; }
status=0
for dll in $dlls; do
  case $(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]') in
    advapi32.dll | cfgmgr32.dll | comctl32.dll | comdlg32.dll | dwmapi.dll | \
    gdi32.dll | imm32.dll | kernel32.dll | msvcrt.dll | odbc32.dll | ole32.dll | \
    oleaut32.dll | setupapi.dll | shell32.dll | shlwapi.dll | user32.dll | \
    uxtheme.dll | version.dll | winmm.dll | ws2_32.dll)
      echo "system DLL: $dll" ;;
    *)
      echo "NOT a system DLL: $dll" >&2
      status=1 ;;
  esac
done
exit "$status"

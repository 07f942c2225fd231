#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes a fresh Wine prefix for the tests below WINE_ROOT, ready for windows
# on an X server without a window manager.
#   make_prefix.sh WINE_ROOT
set -eu
WINE_ROOT=${1:?usage: make_prefix.sh WINE_ROOT}
. "$(dirname "$0")/wine_env.sh"

# A wineserver left over from an earlier run would keep the old prefix.
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w 2>/dev/null || true
rm -rf "$WINEPREFIX"
"$WINELOADER" wineboot -i >"$WINE_ROOT/wineboot.log" 2>&1
"$WINESERVER" -w

# Debian's Wine loads its own fonts (MS Sans Serif, Tahoma, ...) only from
# the prefix's Fonts folder.
for font in /usr/share/wine/fonts/*.ttf; do
  ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done

# Without a window manager, Wine must draw the frames itself and manage no
# window through X, or closing a window stalls.
x11='HKCU\Software\Wine\X11 Driver'
"$WINELOADER" reg add "$x11" /v Decorated /d N /f >/dev/null 2>&1
"$WINELOADER" reg add "$x11" /v Managed /d N /f >/dev/null 2>&1
# Arial as the metric-compatible Liberation Sans, as on the Linux build.
"$WINELOADER" reg add 'HKCU\Software\Wine\Fonts\Replacements' \
  /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1
"$WINESERVER" -w
echo "Wine prefix ready in $WINEPREFIX"

# SPDX-License-Identifier: MIT
# Sourced: the environment in which a Windows program runs under Wine for
# the tests. Everything Wine writes (the prefix, its HOME, XDG folders and
# temporary files) stays below WINE_ROOT, inside the build tree.
#   WINE_ROOT  the folder that holds it all (required)

: "${WINE_ROOT:?WINE_ROOT must name a folder in the build tree}"

export WINEPREFIX="$WINE_ROOT/prefix"
export HOME="$WINE_ROOT/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$WINE_ROOT/run"
export TMPDIR="$WINE_ROOT/tmp"
# Only the 64-bit loader can start here (the kernel refuses 32-bit Linux
# programs), and Debian 12 does not put it on the PATH.
export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or HTML engine: the prefix would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" \
  "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

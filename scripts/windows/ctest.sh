#!/usr/bin/env bash
# Runs CTest in the Windows build folder (build-windows/ or the folder
# given) with the tests under Wine: a throwaway Wine prefix and home made
# for this run, on a virtual X display of its own. Arguments after the
# folder go to ctest.
#
#   scripts/windows/ctest.sh [BUILD] [ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${1:-}" = --on-display ]; then
    # Second half, on the virtual display: the prefix is made once for the
    # whole run, without a display so that nothing asks anything; then one
    # server stays up for every test.
    build=$2
    shift 2
    (unset DISPLAY; wine wineboot --init >/dev/null 2>&1)
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] || { echo "ctest.sh: Wine made no prefix in $WINEPREFIX" >&2; exit 1; }
    wineserver -p
    cd "$build"
    exec ctest "$@"
fi

build=$(cd "${1:-"$root/build-windows"}" && pwd)
shift || true
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-wine.XXXXXX")
export WINEPREFIX="$scratch/prefix"
# Wine writes into the home it is given (menu entries, fonts): a throwaway
# one keeps the real home as it was.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# Wine takes the host's fonts from fontconfig: the tests see the suite's own.
export FONTCONFIG_FILE="$root/tests/fonts.conf"
mkdir -p "$HOME"
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' "$0" --on-display "$build" "$@"

#!/usr/bin/env bash
# Runs CTest in the Windows build folder (build-windows/ or the folder
# given) with the tests under Wine: a throwaway Wine prefix and home made
# for this run, on a virtual X display of its own. Arguments after the
# folder go to ctest.
#
#   scripts/windows/ctest.sh [BUILD] [ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build-windows"}
shift || true

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-wine.XXXXXX")
export WINEPREFIX="$scratch/prefix"
# Wine writes into the home it is given (its menu builder, fonts): a
# throwaway one keeps the real home as it was.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
mkdir -p "$HOME"
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

run() {
    # The prefix is made once for the whole run, without a display, so that
    # nothing asks anything; then one server stays up for every test.
    (unset DISPLAY; wine wineboot --init >/dev/null 2>&1)
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] || { echo "ctest.sh: Wine made no prefix in $WINEPREFIX" >&2; return 1; }
    wineserver -p
    cd "$build"
    ctest "$@"
}

export -f run
export build
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c 'run "$@"' run "$@"

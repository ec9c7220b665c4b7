#!/usr/bin/env bash
# Runs CTest in the Windows build folder (build-windows/ or the folder
# given) with the tests under Wine, side by side: one worker per processor,
# each with a throwaway Wine prefix, home, virtual X display and Wine server
# of its own, so that two tests running at once share none of them. CTest
# hands each test a worker (the resource "wine"); scripts/windows/wine.sh
# runs it there. Arguments after the folder go to ctest.
#
#   scripts/windows/ctest.sh [BUILD] [ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

build=$(cd "${1:-"$root/build-windows"}" && pwd)
shift || true
workers=$(nproc)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-wine.XXXXXX")
export WINEPREFIX="$scratch/prefix"
# Wine writes into the home it is given (menu entries, fonts): a throwaway
# one keeps the real home as it was.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
mkdir -p "$HOME"
displays=()
cleanup() {
    local worker
    for worker in "$scratch"/worker-*; do
        [ -d "$worker/prefix" ] && WINEPREFIX="$worker/prefix" wineserver -k 2>/dev/null || true
    done
    for pid in "${displays[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# The prefix is made once, without a display so that nothing asks anything.
# Its windows are not left to a window manager: there is none on the
# displays, and Wine would wait two seconds for one each time a window
# closes; like Windows itself, Wine then draws their frames.
(
    unset DISPLAY
    wine wineboot --init >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
)
wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "ctest.sh: Wine made no prefix in $WINEPREFIX" >&2; exit 1; }

# Each worker's prefix is a copy. Wine only reads the DLLs of system32,
# which are nine tenths of it: those are hard links. The links to the home
# (Documents, Desktop, ...) point to the worker's own.
make_worker() {
    local worker="$scratch/worker-$1" link
    mkdir -p "$worker/prefix" "$worker/home"
    tar -C "$WINEPREFIX" --exclude=./drive_c/windows/system32 -cf - . | tar -C "$worker/prefix" -xf -
    cp -al "$WINEPREFIX/drive_c/windows/system32" "$worker/prefix/drive_c/windows/"
    find "$worker/prefix/drive_c/users" -type l -lname "$HOME" -print0 |
        while IFS= read -r -d '' link; do ln -sfn "$worker/home" "$link"; done
    # The server outlives each test, so that the next one finds Wine's
    # services running; the display goes when the server ends.
    WINEPREFIX="$worker/prefix" HOME="$worker/home" XDG_CONFIG_HOME="$worker/home/.config" \
        XDG_DATA_HOME="$worker/home/.local/share" \
        bash "$root/tests/own_display.sh" bash -c 'echo "$DISPLAY" >"$1.tmp" && mv "$1.tmp" "$1" && exec wineserver -f -p' \
        worker "$worker/display" </dev/null &
    displays+=($!)
}
spec='{"version": {"major": 1, "minor": 0}, "local": [{"wine": ['
for ((i = 0; i < workers; i++)); do
    make_worker "$i"
    spec+="$([ "$i" -eq 0 ] || echo ,){\"id\": \"$i\", \"slots\": 1}"
done
echo "$spec]}]}" >"$scratch/resources.json"
for ((i = 0; i < workers; i++)); do
    for ((tries = 0; tries < 300; tries++)); do
        [ -s "$scratch/worker-$i/display" ] && break
        kill -0 "${displays[$i]}" 2>/dev/null || { echo "ctest.sh: worker $i's display did not start" >&2; exit 1; }
        sleep 0.1
    done
    [ -s "$scratch/worker-$i/display" ] || { echo "ctest.sh: worker $i's display did not start in 30 s" >&2; exit 1; }
done

export QUORVEL_WINE_WORKERS="$scratch"
cd "$build"
ctest -j "$workers" --resource-spec-file "$scratch/resources.json" "$@"

#!/usr/bin/env bash
# Runs CTest in the Windows build folder (build-windows/ or the folder
# given) with the tests under Wine, side by side: one worker per processor,
# each with a throwaway Wine prefix (scripts/windows/prefix.sh), home,
# virtual X display and Wine server of its own, so that two tests running
# at once share none of them. scripts/windows/wine.sh runs each test in a
# worker that no other test holds. Arguments after the folder go to ctest.
#
#   scripts/windows/ctest.sh [BUILD] [ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

build=$(cd "${1:-"$root/build-windows"}" && pwd)
shift || true
workers=$(nproc)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-wine.XXXXXX")
# Where the pristine prefix is kept, before HOME changes below.
export QUORVEL_CACHE=${QUORVEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel}
# Wine writes into the home it is given (menu entries, fonts): a throwaway
# one keeps the real home as it was. Each worker has its own (wine.sh).
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
# Wine's errors only (led by -all, so that Debian's wine script adds no hint
# about wine32): a worker that cannot start says why.
export WINEDEBUG=-all,err+all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# Wine takes the host's fonts from fontconfig: the tests see the suite's own.
export FONTCONFIG_FILE="$root/tests/fonts.conf"
mkdir -p "$HOME"
servers=()
cleanup() {
    local worker pid
    for worker in "$scratch"/worker-*; do
        [ -d "$worker/prefix" ] && WINEPREFIX="$worker/prefix" wineserver -k 2>/dev/null || true
    done
    for pid in "${servers[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Runs a command in worker $1's prefix and home (and on its display, once
# it has one).
in_worker() {
    local worker="$scratch/worker-$1"
    shift
    WINEPREFIX="$worker/prefix" HOME="$worker/home" XDG_CONFIG_HOME="$worker/home/.config" \
        XDG_DATA_HOME="$worker/home/.local/share" DISPLAY=$(cat "$worker/display" 2>/dev/null || true) "$@"
}

# A worker's server outlives each test, so that the next one finds Wine's
# services running; its display goes when the server ends. The display's
# number, which the worker waits for, comes once the server holds its
# prefix's lock (worker_server.sh).
start_worker() {
    local worker="$scratch/worker-$1"
    "$root/scripts/windows/prefix.sh" "$worker/prefix" "$worker/home"
    # (exec: the job's pid is the display's, which ends with the server.)
    in_worker "$1" exec bash "$root/tests/own_display.sh" bash "$root/scripts/windows/worker_server.sh" \
        "$worker/display" </dev/null &
    servers+=($!)
}

# Its windows are not left to a window manager: there is none on the
# display, and Wine would wait two seconds for one each time a window
# closes; as on Windows itself, Wine then draws their frames. This first
# program also starts Wine's services, on the worker's display.
settle_worker() {
    local worker="$scratch/worker-$1" tries
    for ((tries = 0; tries < 300; tries++)); do
        [ -s "$worker/display" ] && break
        kill -0 "${servers[$1]}" 2>/dev/null || { echo "ctest.sh: worker $1's display or Wine server did not start" >&2; return 1; }
        sleep 0.1
    done
    [ -s "$worker/display" ] || { echo "ctest.sh: worker $1's display or Wine server did not start in 30 s" >&2; return 1; }
    local status=0
    in_worker "$1" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
        </dev/null >"$worker/reg.log" 2>&1 || status=$?
    if [ $status -ne 0 ]; then
        echo "ctest.sh: Wine did not run worker $1's first program, reg add (status $status); Wine's own output:" >&2
        cat "$worker/reg.log" >&2
        return 1
    fi
    start_desktop "$1"
}

# Wine's desktop process, started and waited for here, as Windows has it
# running before any program starts: left to a test's first window, Wine
# waits for it 10 s at most, and on a busy machine the test's program gets
# no display driver. The e2e tests' driver starts it the same way, with the
# same code (tests/e2e/wine_desktop.py).
start_desktop() {
    local worker="$scratch/worker-$1"
    in_worker "$1" /usr/bin/python3 -B "$root/tests/e2e/wine_desktop.py" "$worker/desktop.stderr" "${servers[$1]}" \
        </dev/null >/dev/null || { echo "ctest.sh: worker $1's Wine desktop was not ready" >&2; return 1; }
}

for ((i = 0; i < workers; i++)); do
    start_worker "$i"
done
settling=()
for ((i = 0; i < workers; i++)); do
    settle_worker "$i" &
    settling+=($!)
done
for pid in "${settling[@]}"; do
    wait "$pid"
done

export QUORVEL_WINE_WORKERS="$scratch"
cd "$build"
# No more tests at once than workers: each finds one free.
ctest -j "$workers" "$@"

#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly: CTest's emulator for the
# Windows build (cmake/mingw-w64-x86_64.cmake). scripts/windows/ctest.sh
# makes the workers (QUORVEL_WINE_WORKERS), as many as the tests it runs at
# once; each run here takes the first worker that no other holds (or the one
# QUORVEL_WINE_WORKER names), and the program runs in that worker's prefix,
# home and display.
#
# The program is this build's test program (tests/main.cpp), which creates
# the file that QUORVEL_STARTED names as its main begins. A run that ends
# without that file never reached the program: Wine failed to start it. That
# is said plainly, with Wine's own output, and the status is 125, so that
# no test fails for a reason that is Wine's and not the program's.
set -euo pipefail
workers=${QUORVEL_WINE_WORKERS:-}
if [ -z "$workers" ] || [ ! -d "$workers/worker-0" ]; then
    echo "wine.sh: no Wine workers (QUORVEL_WINE_WORKERS='$workers'); run the tests with scripts/windows/ctest.sh" >&2
    exit 2
fi
if [ -n "${QUORVEL_WINE_WORKER:-}" ]; then
    candidates=("$workers/worker-$QUORVEL_WINE_WORKER")
else
    candidates=("$workers"/worker-*)
fi
# Held until this script ends. The programs Wine starts do not get the
# lock's descriptor: some live on with the worker's server after the test.
folder=
for candidate in "${candidates[@]}"; do
    exec {lock}>"$candidate/lock"
    if flock -n "$lock"; then
        folder=$candidate
        break
    fi
    exec {lock}>&-
done
if [ -z "$folder" ]; then
    echo "wine.sh: every Wine worker of $workers is taken; run no more tests at once than there are workers" >&2
    exit 2
fi
if [ ! -f "$folder/prefix/system.reg" ] || [ ! -s "$folder/display" ]; then
    echo "wine.sh: the Wine worker $folder is not ready; run the tests with scripts/windows/ctest.sh" >&2
    exit 2
fi
export WINEPREFIX="$folder/prefix" HOME="$folder/home" XDG_CONFIG_HOME="$folder/home/.config"
export XDG_DATA_HOME="$folder/home/.local/share" DISPLAY
DISPLAY=$(cat "$folder/display")
# Wine's errors only, so that a start that fails says why (led by -all,
# so that Debian's wine script adds no hint about wine32); no desktop menu
# entries, no Mono or Gecko prompts.
export WINEDEBUG=-all,err+all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# On drive C: of the worker's prefix, which only the holder of its lock uses.
started="$folder/prefix/drive_c/quorvel-started"
rm -f "$started"
export QUORVEL_STARTED='C:\quorvel-started'
# The program's output goes through files: Wine's own helpers that it
# starts (services, the desktop) live on and would hold a pipe open, and
# CTest would wait for them.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors" "$started"' EXIT
status=0
wine "$@" >"$output" 2>"$errors" {lock}>&- || status=$?
cat "$output"
if [ ! -e "$started" ]; then
    echo "wine.sh: Wine did not start the program $1: it ended (status $status) before its main began." \
        "Wine's own output (in $folder):" >&2
    cat "$errors" >&2
    exit 125
fi
cat "$errors" >&2
exit "$status"

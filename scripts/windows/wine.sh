#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly: CTest's emulator for the
# Windows build (cmake/mingw-w64-x86_64.cmake). scripts/windows/ctest.sh
# makes the workers (QUORVEL_WINE_WORKERS) and CTest hands each test one
# (the resource "wine"); the program runs in that worker's prefix, home and
# display. What runs outside a test, such as listing the tests, runs in the
# first worker.
set -euo pipefail
worker=0
# CTest names the worker as "id:N,slots:1".
if [[ ${CTEST_RESOURCE_GROUP_0_WINE:-} =~ ^id:([0-9]+), ]]; then
    worker=${BASH_REMATCH[1]}
fi
folder=${QUORVEL_WINE_WORKERS:-}/worker-$worker
if [ -z "${QUORVEL_WINE_WORKERS:-}" ] || [ ! -f "$folder/prefix/system.reg" ] || [ ! -s "$folder/display" ]; then
    echo "wine.sh: no Wine worker $worker (QUORVEL_WINE_WORKERS='${QUORVEL_WINE_WORKERS:-}'); run the tests with scripts/windows/ctest.sh" >&2
    exit 2
fi
export WINEPREFIX="$folder/prefix" HOME="$folder/home" XDG_CONFIG_HOME="$folder/home/.config"
export XDG_DATA_HOME="$folder/home/.local/share" DISPLAY
DISPLAY=$(cat "$folder/display")
# No debug channels, no desktop menu entries, no Mono or Gecko prompts.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# The program's output goes through files: Wine's own helpers that it
# starts (services, the desktop) live on and would hold a pipe open, and
# CTest would wait for them.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
status=0
wine "$@" >"$output" 2>"$errors" || status=$?
cat "$output"
cat "$errors" >&2
exit "$status"

#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly, in the prefix WINEPREFIX names:
# CTest's emulator for the Windows build (cmake/mingw-w64-x86_64.cmake).
# scripts/windows/ctest.sh makes a throwaway prefix and runs CTest in it.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine.sh: no Wine prefix (WINEPREFIX='${WINEPREFIX:-}'); run the tests with scripts/windows/ctest.sh" >&2
    exit 2
fi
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

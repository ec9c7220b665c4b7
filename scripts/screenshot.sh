#!/usr/bin/env bash
# Installs what is missing, builds, starts the game on its own virtual X
# display and saves the window as a player first sees it: docs/screenshot.png,
# or with --scale 2 the same on a display of scale 2 (GDK_SCALE=2, every
# logical pixel two device pixels across): docs/screenshot@2x.png. With
# --windows it cross-builds the Windows game (build-windows/) and saves it
# as it shows under Wine: docs/screenshot-windows.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

scale=1
case "${1:-}" in
    "") ;;
    --scale) scale=${2:-} ;;
    --windows)
        "$root/scripts/deps.sh" windows
        "$root/scripts/windows/build.sh" "$root/build-windows"
        mkdir -p "$root/docs"
        PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$root/tests/e2e/screenshot.py" \
            "$root/build-windows/quorvel.exe" "$root/docs/screenshot-windows.png"
        echo "Saved $root/docs/screenshot-windows.png"
        exit 0 ;;
    *) echo "usage: $0 [--scale 1|2|3 | --windows]" >&2; exit 2 ;;
esac
case "$scale" in
    1) name=screenshot.png ;;
    [23]) name="screenshot@${scale}x.png" ;;
    *) echo "the scale is 1, 2 or 3" >&2; exit 2 ;;
esac

"$root/scripts/deps.sh" e2e
"$root/scripts/build.sh"
mkdir -p "$root/docs"
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$root/tests/e2e/screenshot.py" \
    "$root/build/quorvel" "$root/docs/$name" "$scale"
echo "Saved $root/docs/$name"

#!/usr/bin/env bash
# Installs what is missing, builds, starts the game on its own virtual X
# display and saves the window as a player first sees it: docs/screenshot.png,
# or with --scale 2 the same on a display of scale 2 (GDK_SCALE=2, every
# logical pixel two device pixels across): docs/screenshot@2x.png. With
# --windows it cross-builds the Windows game (build-windows/) and saves it
# as it shows under Wine: docs/screenshot-windows.png, or with --windows
# --scale 1.5 (or 2) the same with Windows' display set to 150% (200%):
# docs/screenshot-windows@1.5x.png (@2x).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: $0 [--scale 1|2|3 | --windows [--scale 1|1.25|1.5|1.75|2]]"

scale=1
case "${1:-}" in
    "") ;;
    --scale) scale=${2:-} ;;
    --windows)
        case "${2:-}" in
            "") name=screenshot-windows.png ;;
            --scale)
                case "${3:-}" in
                    1) name=screenshot-windows.png ;;
                    1.25 | 1.5 | 1.75 | 2) name="screenshot-windows@${3}x.png" ;;
                    *) echo "$usage" >&2; exit 2 ;;
                esac
                scale=$3 ;;
            *) echo "$usage" >&2; exit 2 ;;
        esac
        "$root/scripts/deps.sh" windows
        "$root/scripts/windows/build.sh" "$root/build-windows"
        mkdir -p "$root/docs"
        PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$root/tests/e2e/screenshot.py" \
            "$root/build-windows/quorvel.exe" "$root/docs/$name" "$scale"
        echo "Saved $root/docs/$name"
        exit 0 ;;
    *) echo "$usage" >&2; exit 2 ;;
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

#!/usr/bin/env bash
# Installs what is missing, builds, starts the game under its own virtual X
# display and saves the window as a player first sees it: docs/screenshot.png,
# or with --scale 2 the same on a display of scale 2 (GDK_SCALE=2, every
# logical pixel two device pixels across): docs/screenshot@2x.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

scale=1
on_display=no
while [ $# -gt 0 ]; do
    case "$1" in
        --scale) scale=$2; shift 2 ;;
        --on-display) on_display=yes; shift ;;
        *) echo "usage: $0 [--scale N]" >&2; exit 2 ;;
    esac
done
case "$scale" in
    1) name=screenshot.png ;;
    [2-3]) name="screenshot@${scale}x.png" ;;
    *) echo "scale must be 1, 2 or 3" >&2; exit 2 ;;
esac

if [ "$on_display" = no ]; then
    "$root/scripts/deps.sh"
    "$root/scripts/build.sh"
    exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" --scale "$scale" --on-display
fi

set +e
export GDK_SCALE=$scale
. "$root/tests/e2e/common.sh"
start_program "$root/build/quorvel"
# The window can be mapped before its first paint: wait for the snake.
painted() {
    screenshot "$work/shot.ppm"
    read -r t _ < <(pixels snake-rows "$work/shot.ppm")
    [ "$t" -ge 0 ]
}
wait_until 50 painted || fail "the game was not painted"
mkdir -p "$root/docs"
# No time stamps, so that only a changed picture changes the file.
convert "$work/shot.ppm" -strip -define png:exclude-chunks=date,time "$root/docs/$name" \
    || fail "cannot write docs/$name"
echo "Saved $root/docs/$name"

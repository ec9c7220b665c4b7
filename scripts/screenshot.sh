#!/usr/bin/env bash
# Installs what is missing, builds, starts the game under its own virtual X
# display and saves the window as a player first sees it: docs/screenshot.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != "--on-display" ]; then
    "$root/scripts/deps.sh"
    "$root/scripts/build.sh"
    exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" --on-display
fi

set +e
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
convert "$work/shot.ppm" -strip -define png:exclude-chunks=date,time "$root/docs/screenshot.png" \
    || fail "cannot write docs/screenshot.png"
echo "Saved $root/docs/screenshot.png"

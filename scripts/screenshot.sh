#!/usr/bin/env bash
# Installs what is missing, builds, starts the game on its own virtual X
# display and saves the window as a player first sees it: docs/screenshot.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
mkdir -p "$root/docs"
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$root/tests/e2e/driver.py" screenshot \
    "$root/build/quorvel" "$root/docs/screenshot.png"
echo "Saved $root/docs/screenshot.png"

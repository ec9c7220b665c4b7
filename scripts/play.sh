#!/usr/bin/env bash
# Installs what building and running the game need and nothing more (no
# tests, no benchmarks), builds, and starts the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" play
"$root/scripts/build.sh" "$root/build" -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF
exec "$root/build/quorvel"

#!/usr/bin/env bash
# Cross-builds the game and its tests for Windows into build-windows/ (or
# the folder given) with the static toolkit of scripts/windows/toolchain.sh,
# which is made first where it is missing. Further arguments go to cmake.
#
#   scripts/windows/build.sh [BUILD] [cmake arguments]
#
# The game is BUILD/quorvel.exe; scripts/windows/ctest.sh runs the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build-windows"}
shift || true

prefix=$("$root/scripts/windows/toolchain.sh" | tail -n 1)
# Nothing in the build reads the clock; should anything come to, it reads this.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
    export SOURCE_DATE_EPOCH
fi
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQUORVEL_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" -j "$(nproc)"

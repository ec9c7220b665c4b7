#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmarks under their own
# virtual X display, large enough for a 3840 x 2400 canvas, then prints the
# table. Arguments go on to bench/report.py: --quick for a short trial run,
# --start-up or --pace for that figure alone, --json FILE to keep the figures.
#
# --windows measures the Windows build instead, under Wine at 100% and 200%:
# start-up, peak memory and processor use in play, each beside a minimal
# frame built the same way (bench/report.py --windows, which takes the same
# arguments but --pace). It cross-builds the game and the two bench programs into
# build-windows-bench/ with the static toolkit of scripts/windows/toolchain.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --windows ]; then
    shift
    "$root/scripts/deps.sh" windows
    "$root/scripts/windows/build.sh" "$root/build-windows-bench" -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=ON
    exec /usr/bin/python3 -B "$root/bench/report.py" --windows "$root/build-windows-bench/bench" "$@"
fi
"$root/scripts/deps.sh" bench
"$root/scripts/build.sh" "$root/build" -DQUORVEL_BUILD_BENCH=ON
exec xvfb-run -a -s '-screen 0 3840x2600x24 -noreset' python3 "$root/bench/report.py" "$root/build/bench" "$@"

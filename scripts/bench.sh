#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmarks under their own
# virtual X display, large enough for a 3840 x 2400 canvas, then prints the
# table. Arguments go on to bench/report.py: --quick for a short trial run,
# --json FILE to keep the figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" bench
"$root/scripts/build.sh" "$root/build" -DQUORVEL_BUILD_BENCH=ON
exec xvfb-run -a -s '-screen 0 3840x2600x24 -noreset' python3 "$root/bench/report.py" "$root/build/bench" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite under its
# own virtual X display. Fails when any test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
cd "$root/build"
xvfb-run -a -s '-screen 0 1280x1024x24' ctest --output-on-failure --timeout 300
# The Debian package, installed on this machine, run and removed again.
bash "$root/scripts/package_test.sh" "$root/build"

#!/usr/bin/env bash
# What a Windows player gets, tried under Wine: makes the installer and the
# portable zip from the Windows build (build-windows/ or the folder given)
# into BUILD/package/, then runs the end-to-end tests of tests/e2e against
# BUILD/quorvel.exe: the player's roads that both builds share, what is the
# Windows build's own (test_windows.py), and the installer and the zip
# (test_windows_package.py). Each test has its own X display under openbox;
# the run has one throwaway Wine prefix. Arguments after the folder go to
# pytest.
#
#   scripts/windows/e2e.sh [BUILD] [pytest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build-windows"}
shift || true

cmake --build "$build" --target windows_package
cd "$root"
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m pytest -v -s tests/e2e \
    --windows-program "$build/quorvel.exe" "$@"

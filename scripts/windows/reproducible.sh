#!/usr/bin/env bash
# Builds the game for Windows once more, from a copy of the sources in
# another folder into a build folder of another name, and checks that the
# .exe is byte for byte the one in build-windows/ (or the folder given).
#
#   scripts/windows/reproducible.sh [BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build-windows"}
[ -f "$build/quorvel.exe" ] || { echo "reproducible.sh: no $build/quorvel.exe to compare with" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-again.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The sources as they are, without build folders or git's own.
mkdir -p "$scratch/elsewhere/sources"
tar -C "$root" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$scratch/elsewhere/sources" -xf -
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH
"$scratch/elsewhere/sources/scripts/windows/build.sh" "$scratch/other-build" \
    -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF >"$scratch/build.log" 2>&1 ||
    { tail -n 30 "$scratch/build.log" >&2; echo "reproducible.sh: the second build failed" >&2; exit 1; }
if ! cmp "$build/quorvel.exe" "$scratch/other-build/quorvel.exe"; then
    echo "reproducible.sh: two builds from different folders gave different .exe files" >&2
    exit 1
fi
echo "reproducible: $(sha256sum <"$build/quorvel.exe" | cut -c1-16)... from $root and from $scratch/elsewhere/sources"

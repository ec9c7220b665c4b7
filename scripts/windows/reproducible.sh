#!/usr/bin/env bash
# Builds the game for Windows into build-windows/ (or the folder given, with
# scripts/windows/build.sh and the further cmake arguments, e.g. ccache's
# launchers) and, side by side with it, once more from a copy of the
# sources in another folder into a build folder of another name, never
# through ccache; then checks that the two .exe files are the same byte for
# byte. Where BUILD is built already, only the second build has work to do.
#
#   scripts/windows/reproducible.sh [BUILD] [cmake arguments for BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build-windows"}
shift || true

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-again.XXXXXX")
again=
cleanup() {
    [ -z "$again" ] || kill -- "-$again" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
# The sources as they are, without build folders or git's own.
mkdir -p "$scratch/elsewhere/sources"
tar -C "$root" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$scratch/elsewhere/sources" -xf -
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH
# The first build's compiles mostly come out of ccache's store, and its
# configuring and linking keep one processor at a time busy: the second
# build, which compiles everything, takes up the rest.
# Its copy has no .git, so it is told to treat warnings as errors, as the first does.
setsid "$scratch/elsewhere/sources/scripts/windows/build.sh" "$scratch/other-build" \
    -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF -DQUORVEL_WERROR=ON \
    >"$scratch/build.log" 2>&1 </dev/null &
again=$!
"$root/scripts/windows/build.sh" "$build" "$@"
status=0
wait "$again" || status=$?
again=
[ $status -eq 0 ] ||
    { tail -n 30 "$scratch/build.log" >&2; echo "reproducible.sh: the second build failed" >&2; exit 1; }
[ -f "$build/quorvel.exe" ] || { echo "reproducible.sh: no $build/quorvel.exe to compare with" >&2; exit 1; }
if ! cmp "$build/quorvel.exe" "$scratch/other-build/quorvel.exe"; then
    echo "reproducible.sh: two builds from different folders gave different .exe files" >&2
    exit 1
fi
echo "reproducible: $(sha256sum <"$build/quorvel.exe" | cut -c1-16)... from $root and from $scratch/elsewhere/sources"

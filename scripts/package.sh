#!/usr/bin/env bash
# Installs what is missing and makes the Debian source and binary packages
# with dpkg-buildpackage, from a copy of the source tree in BUILD/package/
# (BUILD is build/ unless given). The packages and the build log
# (quorvel_<version>_<arch>.build) land in BUILD/package/.
# Extra arguments go to dpkg-buildpackage.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
"$root/scripts/deps.sh" package

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
out="$build/package"
rm -rf "$out"
mkdir -p "$out/quorvel-$version"
out=$(cd "$out" && pwd)

# The tree as committed plus what is new and not ignored: build folders and
# other local leftovers stay out of the source package. A tracked file that
# was deleted is skipped.
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$root" && git ls-files -z --cached --others --exclude-standard) |
        tar -C "$root" --null --ignore-failed-read -T - -cf - 2>/dev/null
else
    tar -C "$root" --exclude='./build*' -cf - .
fi | tar -C "$out/quorvel-$version" -xf -

cd "$out/quorvel-$version"
# One job per processor, and the log says so on its first line as Debian's
# build daemons' logs do: blhc then knows how far apart a parallel build may
# print a compile's progress line and its command.
if [[ " ${DEB_BUILD_OPTIONS:-} " != *" parallel="* ]]; then
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)"
fi
export DEB_BUILD_OPTIONS
{
    echo "DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS"
    dpkg-buildpackage -us -uc "$@" 2>&1
} | tee "$out/quorvel_${version}_${arch}.build"

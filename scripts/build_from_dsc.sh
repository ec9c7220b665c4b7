#!/usr/bin/env bash
# The package built as Debian's build daemons build it: the source package
# (.dsc) made from the tree, unpacked elsewhere, its Build-Depends installed
# and nothing else besides build-essential, then dpkg-buildpackage with the
# tests on. Prints the compiler's warnings (which are not errors in a
# distribution's build) and the time. Meant for a throwaway root, such as
#
#     bash scripts/fresh_machine_test.sh sid -- bash scripts/build_from_dsc.sh
#
# since it installs what the build needs; run as root. Its work goes to
# BUILD/dsc-build/ (BUILD is build/ unless given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
started=$SECONDS
[ "$(id -u)" -eq 0 ] || { echo "build_from_dsc.sh needs root (apt-get build-dep)" >&2; exit 1; }

apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600)
"${apt[@]}" update
# What a build daemon's root holds before the package's own Build-Depends.
"${apt[@]}" install --no-install-recommends build-essential dpkg-dev git

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
work="$build/dsc-build"
rm -rf "$work"
mkdir -p "$work/tree/quorvel-$version" "$work/unpacked"
work=$(cd "$work" && pwd)
# The committed tree, as scripts/package.sh takes it.
(cd "$root" && git ls-files -z --cached) | tar -C "$root" --null -T - -cf - |
    tar -C "$work/tree/quorvel-$version" -xf -
(cd "$work/tree" && dpkg-source -b "quorvel-$version")
dsc="$work/tree/quorvel_$version.dsc"
[ -f "$dsc" ] || { echo "build_from_dsc.sh: dpkg-source made no $(basename "$dsc")" >&2; exit 1; }

dpkg-source -x "$dsc" "$work/unpacked/quorvel-$version"
cd "$work/unpacked/quorvel-$version"
"${apt[@]}" build-dep --no-install-recommends ./
# One job per processor, as the build daemons ask; the tests stay on.
export DEB_BUILD_OPTIONS="parallel=$(nproc)"
log="$work/build.log"
dpkg-buildpackage -us -uc -b 2>&1 | tee "$log"
grep -qE '^[0-9]+% tests passed' "$log" || { echo "build_from_dsc.sh: the build ran no tests" >&2; exit 1; }

echo "--- $(grep -E '^[0-9]+% tests passed' "$log")"
echo "--- compiler: $(g++ --version | head -n 1)"
warnings=$(grep -E ': warning: ' "$log" || true)
if [ -n "$warnings" ]; then
    echo "--- $(grep -c . <<<"$warnings") compiler warnings:"
    echo "$warnings"
else
    echo "--- no compiler warning"
fi
echo "build_from_dsc.sh: quorvel $version built from its .dsc with its tests in $((SECONDS - started)) s"

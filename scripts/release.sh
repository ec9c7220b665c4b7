#!/usr/bin/env bash
# Makes a release of the committed tree (HEAD) into dist/, where VERSION is
# the one project() in CMakeLists.txt states:
#
#   quorvel-VERSION.tar.xz                the source, for any distribution
#   quorvel_VERSION.dsc                   the Debian source package,
#   quorvel_VERSION.tar.xz                  with its tarball
#   quorvel_VERSION_amd64.deb             the Debian package,
#   quorvel-dbgsym_VERSION_amd64.deb        and its debug symbols
#   quorvel-VERSION-setup.exe             the Windows installer
#   quorvel-VERSION-windows-x86_64.zip    the portable zip
#   SHA256SUMS                            the checksums of all of them
#
# The Debian and Windows files are built from the source tarball itself,
# in build-release/; dist/ is replaced whole at the end, once every file
# is made and checked (tests/install/release_test.py), and left as it was
# when anything fails. The same commit gives the same bytes, from any
# folder and under any umask. It refuses a tree with changes not committed,
# or a version without its section in NEWS.md, its <release> in the
# metainfo or its entry in debian/changelog.
#
# Before dist/ is replaced, the .deb is installed with apt, started and
# purged in a fresh minimal root of each Debian release the game supports
# (12 and 13): the one .deb made on Debian 12 serves both.
#
# Run as root (or with sudo) on Debian 12: it installs what it needs
# (scripts/deps.sh package release) and reuses the caches the test suite
# fills: ccache's store and the Windows toolkit in ~/.cache/quorvel (made
# first where it is missing: 10 to 20 minutes); the Debian roots it keeps
# there too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS

die() {
    printf 'release.sh: %b\n' "$*" >&2
    exit 1
}

# Every file made here gets the same modes, whatever the caller's umask.
umask 022
export TZ=UTC LC_ALL=C.UTF-8

# --- What to release: HEAD, and only if the tree is HEAD.
command -v git >/dev/null || die "git is missing: a release is made from a git clone (apt-get install git)"
[ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ] ||
    die "$root is not a git clone: a release is made from a commit"
changes=$(git -C "$root" status --porcelain --untracked-files=normal)
[ -z "$changes" ] ||
    die "the tree has changes that are not committed; a release is made from the committed tree alone.\nCommit or stash them first:\n$changes"

version=$(sed -n 's/^project(Quorvel VERSION \([^ ]*\) .*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || die "CMakeLists.txt's project() states no version"
problems=()
news=$(sed -n 's/^## \([^ ]*\) .*/\1/p' "$root/NEWS.md" | head -n 1)
[ "$news" = "$version" ] ||
    problems+=("NEWS.md has no section for $version as its newest (it starts with '${news:-nothing}'): write what $version changes, '## $version (YYYY-MM-DD)'")
metainfo=$(grep -o -m 1 '<release version="[^"]*"' "$root/data/org.example.Quorvel.metainfo.xml" | cut -d'"' -f2 || true)
[ "$metainfo" = "$version" ] ||
    problems+=("data/org.example.Quorvel.metainfo.xml's newest <release> is '${metainfo:-none}', not $version: add <release version=\"$version\" date=\"YYYY-MM-DD\"> first in <releases>")
changelog=$(sed -n '1s/^quorvel (\([^)]*\)).*/\1/p' "$root/debian/changelog")
[ "$changelog" = "$version" ] ||
    problems+=("debian/changelog's newest entry is '${changelog:-none}', not $version: add one (dch -v $version)")
[ ${#problems[@]} -eq 0 ] ||
    die "version $version (project() in CMakeLists.txt) is not ready for a release:\n$(printf -- '- %s\n' "${problems[@]}")"
commit=$(git -C "$root" rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH
echo "release.sh: Quorvel $version from $commit ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T') UTC)"

"$root/scripts/deps.sh" package release

work="$root/build-release"
rm -rf "$work"
mkdir -p "$work/out" "$work/src"
out="$work/out"
src="$work/src/quorvel-$version"
deb_pid=
cleanup() {
    [ -z "$deb_pid" ] || kill -- "-$deb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# --- The source tarball: git's own order, owner root, every time the
# commit's, modes 644 and 755; xz on one thread, whose output does not
# depend on the number of processors.
git -C "$root" -c tar.umask=0022 archive --format=tar --prefix="quorvel-$version/" HEAD |
    xz -9 -T1 >"$out/quorvel-$version.tar.xz"
tar -C "$work/src" -xJf "$out/quorvel-$version.tar.xz"
echo "release.sh: source tarball made ($((SECONDS - started)) s)"

# --- The Debian packages, from the tarball's tree, beside the Windows
# build. The unit tests are the test suite's: the package build leaves them
# out (they do not change what it builds). Its date is debian/changelog's,
# as in the package stage; its compressors use one thread. The tree is an
# unpacked tarball: git must not take the clone around it for its source.
(
    unset SOURCE_DATE_EPOCH
    export GIT_CEILING_DIRECTORIES="$work" DEB_BUILD_OPTIONS=nocheck DPKG_DEB_THREADS_MAX=1
    exec setsid bash "$src/scripts/package.sh" "$work/deb" --source-option=--threads-max=1
) >"$work/deb.log" 2>&1 </dev/null &
deb_pid=$!

# --- The Windows installer and zip. Paths under the sources count as
# relative to them in ccache's store, so that what the test suite's
# build-windows/ compiled is found.
export CCACHE_BASEDIR="$src"
windows="$src/build-windows"
if ! {
    "$src/scripts/windows/build.sh" "$windows" -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache &&
        cmake --build "$windows" --target windows_package
} >"$work/windows.log" 2>&1 </dev/null; then
    tail -n 30 "$work/windows.log" >&2
    die "the Windows build failed (the whole log: $work/windows.log); dist/ is as it was"
fi
cp "$windows/package/quorvel-$version-setup.exe" "$windows/package/quorvel-$version-windows-x86_64.zip" "$out/"
echo "release.sh: Windows installer and zip made ($((SECONDS - started)) s)"

status=0
wait "$deb_pid" || status=$?
deb_pid=
if [ $status -ne 0 ]; then
    tail -n 30 "$work/deb.log" >&2
    die "the Debian package build failed (the whole log: $work/deb.log); dist/ is as it was"
fi
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
for file in "quorvel_$version.dsc" "quorvel_$version.tar.xz" "quorvel_${version}_$arch.deb" \
    "quorvel-dbgsym_${version}_$arch.deb"; do
    cp "$work/deb/package/$file" "$out/"
done
echo "release.sh: Debian packages made ($((SECONDS - started)) s)"

# --- The checksums, in the order of the names, and the whole checked with
# Debian's Python, which has PIL.
(cd "$out" && find . -maxdepth 1 -type f -printf '%f\n' | sort | xargs sha256sum --) >"$work/SHA256SUMS"
mv "$work/SHA256SUMS" "$out/"
/usr/bin/python3 -B "$src/tests/install/release_test.py" "$out" "$version" "$SOURCE_DATE_EPOCH" >"$work/check.log" 2>&1 ||
    { cat "$work/check.log" >&2; die "the release's files do not agree (above); dist/ is as it was"; }

# --- The one .deb on each Debian release the game supports: installed with
# apt in a minimal root of each, as a player installs it, started (at its
# size, drawing its board), removed and purged (tests/install/root_test.sh).
# The roots are kept beside the Windows toolkit, so that a later release
# needs little network.
# shellcheck source=tests/install/debian_root.sh
. "$src/tests/install/debian_root.sh"
roots="${QUORVEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel}/debian-roots"
mkdir -p "$roots"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
for release in $debian_supported_releases; do
    "${sudo[@]}" unshare --mount --propagation private --fork bash "$src/tests/install/root_test.sh" \
        "$roots/$release.tar" "$work/root-$release" "$out/quorvel_${version}_$arch.deb" "$release" \
        >"$work/root-$release.log" 2>&1 </dev/null ||
        { tail -n 30 "$work/root-$release.log" >&2; die "the .deb in a fresh $release root failed (the whole log: $work/root-$release.log); dist/ is as it was"; }
    grep '^ok: installed' "$work/root-$release.log"
done
echo "release.sh: the .deb installed, started and purged on $debian_supported_releases ($((SECONDS - started)) s)"

rm -rf "$root/dist"
mv "$out" "$root/dist"
rm -rf "$work"
echo "release.sh: Quorvel $version in $root/dist/ in $((SECONDS - started)) s:"
cat "$root/dist/SHA256SUMS"

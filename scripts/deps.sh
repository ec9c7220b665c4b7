#!/usr/bin/env bash
# Installs the Debian packages that one or more purposes need, only those
# that are missing. Run as root (or with sudo available).
#
#     deps.sh PURPOSE...
#
#   play      configure, build and run the game alone (tests and benchmarks off)
#   build     the default build: the game, its tests and its benchmarks
#   unit      the GoogleTest suites and the install checks, under Xvfb
#   e2e       the real program driven from outside
#   sanitize  the whole suite again in the sanitizer build
#   lint      clang-tidy, cppcheck, hardening-check and clang-format
#   package   the Debian package: its Build-Depends, read from debian/control,
#             and what checking it takes (lintian, blhc, a debootstrap root)
#   bench     the benchmarks and their report
#   windows   the Windows cross-build, its tests under Wine, its installer
#   release   what scripts/release.sh needs besides `package`: the source
#             tarball, the Windows installer and zip (no Wine), and reading
#             the artefacts back
#
# A new purpose is one more line in the table below.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

game="cmake g++ make pkgconf libwxgtk3.2-dev libgtk-3-dev python3"
build="$game libgtest-dev libbenchmark-dev libx11-dev"
display="xvfb xauth"
# The one font package the GoogleTest suites draw with (tests/fonts.conf).
fonts="fonts-dejavu-core"
# What tests/e2e/driver.py drives and reads the program with, and the
# settings daemon that changes GTK's scale while it runs.
driver="$display xdotool x11-apps x11-utils imagemagick python3-pytest python3-pil xsettingsd"
# What the desktop tests run the game under: openbox, KWin (on a session bus
# of its own) and weston.
desktops="openbox kwin-x11 dbus-daemon weston"
# The test stages' builds keep what they compiled in ccache's store.
tested="$build ccache"
declare -A needs=(
    [play]="$game"
    [build]="$build"
    [unit]="$tested $display $fonts desktop-file-utils appstream man-db imagemagick"
    [e2e]="$tested $driver $desktops"
    [sanitize]="$tested $driver $fonts $desktops desktop-file-utils appstream man-db"
    [lint]="$tested clang-tidy clang-format cppcheck devscripts"
    [package]="build-essential dpkg-dev lintian blhc debootstrap $driver"
    [bench]="$build $display python3 strace"
    # The cross compiler (posix threads), zlib for it, GoogleTest's sources,
    # apt's source tools for the toolkit's and libjpeg-turbo's sources, Wine
    # with its own fonts and its preloader, icoutils and NSIS for the .exe
    # and the installer, and what the e2e driver needs to drive the .exe
    # under openbox. Without the preloader (only suggested by wine64), the
    # kernel may put a program's heap where Wine's shared memory must go,
    # and now and then a program dies as Wine starts it (c0000018).
    # What the release adds to the package's build: git for the source
    # tarball, the cross compiler and NSIS for the Windows files, and
    # icoutils and PIL to read their version information back.
    [release]="git xz-utils cmake make ccache python3 python3-pil dpkg-dev g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev icoutils nsis"
    [windows]="cmake make ccache python3 dpkg-dev xz-utils g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev googletest wine64 wine64-preloader wine fonts-wine $fonts icoutils nsis openbox $driver"
)

[ $# -gt 0 ] || { echo "usage: $0 PURPOSE... (one of: ${!needs[*]})" >&2; exit 2; }
packages=()
for purpose in "$@"; do
    [ -n "${needs[$purpose]+set}" ] || { echo "deps.sh: unknown purpose '$purpose' (one of: ${!needs[*]})" >&2; exit 2; }
    read -ra list <<<"${needs[$purpose]}"
    packages+=("${list[@]}")
done

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q '^install ok installed$'
}
missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
# The package's own build dependencies come from debian/control, so that
# they and this script cannot drift apart.
build_deps_met() {
    command -v dpkg-checkbuilddeps >/dev/null && (cd "$root" && dpkg-checkbuilddeps) 2>/dev/null
}
want_build_deps=false
[[ " $* " == *" package "* ]] && ! build_deps_met && want_build_deps=true
[ ${#missing[@]} -eq 0 ] && ! $want_build_deps && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
# Several people may run apt on one machine: wait for the lock.
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600)
"${apt[@]}" update
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${apt[@]}" install --no-install-recommends "${missing[@]}"
fi
if $want_build_deps; then
    echo "Installing the build dependencies in debian/control"
    "${apt[@]}" build-dep --no-install-recommends "$root"
    # dpkg-buildpackage asks the same; better to stop here and name the cause.
    (cd "$root" && dpkg-checkbuilddeps) ||
        { echo "deps.sh: the package's build dependencies are still unmet (see above)" >&2; exit 1; }
fi

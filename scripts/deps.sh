#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need,
# only those that are missing. Run as root (or with sudo available).
#
#   scripts/deps.sh           for the GTK build and its tests
#   scripts/deps.sh windows   for the Windows build and its tests under Wine
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    libwxgtk3.2-dev libglib2.0-dev
    libgtest-dev
    xvfb xauth xdotool x11-apps x11-utils imagemagick python3
    python3-pytest python3-pil openbox
    clang-tidy clang-format cppcheck devscripts
    desktop-file-utils appstream dpkg-dev file
    debhelper lintian blhc debootstrap weston
    libbenchmark-dev libx11-dev strace
)

# The cross compiler (posix threads), zlib for it, GoogleTest's sources, apt's
# source tools for the toolkit's and libjpeg-turbo's sources, Wine with its
# own fonts on a virtual display, and icoutils and NSIS for the .exe and
# the installer; the e2e tests drive the .exe under openbox with xdotool,
# xwd, pytest and PIL.
windows_packages=(
    cmake make python3 dpkg-dev xz-utils
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev googletest
    wine64 wine fonts-wine xvfb xauth x11-utils
    icoutils nsis
    openbox xdotool x11-apps python3-pytest python3-pil
)
if [ "${1:-}" = windows ]; then
    packages=("${windows_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need,
# only those that are missing. Run as root (or with sudo available).
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    libwxgtk3.2-dev
    libgtest-dev
    xvfb xauth xdotool x11-apps x11-utils imagemagick python3
    python3-pytest python3-pil openbox
    clang-tidy clang-format cppcheck devscripts
    desktop-file-utils appstream dpkg-dev file
    libbenchmark-dev libx11-dev strace
)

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

#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package in build/
# (or the folder given): quorvel_<version>_<arch>.deb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$build"
cd "$build"
cpack -G DEB

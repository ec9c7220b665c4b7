#!/usr/bin/env bash
# Gives the Windows build's tests a Wine prefix of their own, quickly: makes
# a pristine one once (wineboot takes 10 to 16 s) and copies it.
#
#   scripts/windows/prefix.sh DEST HOME
#
# DEST must not exist yet; the copy's links to the user's folders
# (Documents, Desktop, ...) point to HOME. The pristine prefix is made
# without a display, so that nothing asks anything, with no Mono or Gecko
# and no menu entries written for the host, and kept in
#
#   ${QUORVEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel}/wine-<version>-<hash>
#
# where <hash> covers Wine's version, the settings below and the suite's
# fonts (tests/fonts.conf), which Wine registers as the prefix is made: a
# copy whose tests see other fonts registers those on its first start, but
# would keep listing the pristine one's fonts in that start; no program
# ever runs in it. Wine only reads the DLLs of system32, nine tenths of a
# prefix: the copy hard-links them and copies the rest, so that what a test
# changes stays in its copy.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 DEST HOME" >&2; exit 2; }
dest=$1
home=$2
fonts="$(cd "$(dirname "$0")/../.." && pwd)/tests/fonts.conf"
[ ! -e "$dest" ] || { echo "prefix.sh: $dest exists already" >&2; exit 1; }

overrides="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# (Without wine32, Wine says so on every start: not here.)
version=$(wine --version 2>/dev/null)
key=$(printf '%s\n' "$version" "win64" "$overrides" "$(sha256sum <"$fonts")" | sha256sum | cut -c1-12)
cache=${QUORVEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel}
version_name=${version%% *}
pristine="$cache/wine-${version_name#wine-}-$key"

mkdir -p "$cache"
if [ ! -f "$pristine/.complete" ]; then
    # One maker at a time; a second waits, then finds the prefix made.
    exec 9>"$pristine.lock"
    flock 9
    if [ ! -f "$pristine/.complete" ]; then
        rm -rf "$pristine"
        mkdir -p "$pristine/home"
        (
            unset DISPLAY
            export WINEPREFIX="$pristine/prefix" WINEARCH=win64 HOME="$pristine/home" WINEDEBUG=-all
            export WINEDLLOVERRIDES="$overrides" XDG_CONFIG_HOME="$pristine/home/.config"
            export XDG_DATA_HOME="$pristine/home/.local/share" FONTCONFIG_FILE="$fonts"
            wine wineboot --init >/dev/null 2>&1
            # Its registry reaches the disk when the server ends.
            wineserver -w
        )
        [ -f "$pristine/prefix/system.reg" ] || { echo "prefix.sh: Wine made no prefix in $pristine/prefix" >&2; exit 1; }
        echo "$version" >"$pristine/.complete"
    fi
    exec 9>&-
fi

mkdir -p "$dest" "$home"
tar -C "$pristine/prefix" --exclude=./drive_c/windows/system32 -cf - . | tar -C "$dest" -xf -
# Another file system cannot hold the links: then a plain copy.
if ! cp -al "$pristine/prefix/drive_c/windows/system32" "$dest/drive_c/windows/" 2>/dev/null; then
    rm -rf "$dest/drive_c/windows/system32"
    cp -a "$pristine/prefix/drive_c/windows/system32" "$dest/drive_c/windows/"
fi
find "$dest/drive_c/users" -type l -lname "$pristine/home" -print0 |
    while IFS= read -r -d '' link; do ln -sfn "$home" "$link"; done

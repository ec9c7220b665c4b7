#!/usr/bin/env bash
# Checks that the C++ sources of the program (app/, game/, view/, dialogs/,
# platform/), its tests and its benchmarks are laid out as .clang-format says.
# Fails on any difference, and when it finds no file to check;
# `clang-format -i FILE` lays a file out afresh.
#
#     check_format.sh [SOURCE_DIR]     (the project's folder unless given)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"
command -v clang-format >/dev/null || { echo "format: clang-format is not installed" >&2; exit 1; }

# find, not git: a copy of the tree without git, or a machine without it,
# must check the same files. Build folders hold no sources of ours.
folders=(app game view dialogs platform tests bench)
for folder in "${folders[@]}"; do
    [ -d "$folder" ] || { echo "format: no folder $root/$folder to check" >&2; exit 1; }
done
listing=$(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort) ||
    { echo "format: cannot list the sources under $root" >&2; exit 1; }
mapfile -t files <<<"$listing"
[ -n "$listing" ] && [ ${#files[@]} -gt 0 ] ||
    { echo "format: found no C++ sources in ${folders[*]} under $root" >&2; exit 1; }
clang-format --dry-run -Werror "${files[@]}"
echo "format: ${#files[@]} files as .clang-format lays them out"

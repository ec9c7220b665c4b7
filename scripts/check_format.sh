#!/usr/bin/env bash
# Checks that the C++ sources of the program (app/, game/, view/, dialogs/),
# its tests and its benchmarks are laid out as .clang-format says. Fails on any
# difference; `clang-format -i FILE` lays a file out afresh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files -- 'app/*.cpp' 'app/*.h' 'game/*.cpp' 'game/*.h' 'view/*.cpp' 'view/*.h' \
                                     'dialogs/*.cpp' 'dialogs/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
clang-format --dry-run -Werror "${files[@]}"
echo "format: ${#files[@]} files as .clang-format lays them out"

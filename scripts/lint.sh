#!/usr/bin/env bash
# Static analysis of the program's own code (app/, game/, view/, dialogs/,
# platform/):
# clang-tidy with the checks in .clang-tidy, over the compile commands of a
# configured build folder (build/ unless given), then cppcheck. Fails on any
# finding. The tests are left out: their assertions restate known states on
# purpose, which both tools take for mistakes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cd "$root"

dirs=()
for dir in app game view dialogs platform; do
    [ -d "$dir" ] && dirs+=("$dir")
done
[ ${#dirs[@]} -gt 0 ] || { echo "lint: none of app, game, view, dialogs, platform under $root" >&2; exit 1; }
pattern="^$root/($(IFS='|'; echo "${dirs[*]}"))/"
# run-clang-tidy checks nothing, and says nothing, when no compile command matches.
[ -f "$build/compile_commands.json" ] || { echo "lint: no $build/compile_commands.json; configure first" >&2; exit 1; }
units=$(grep -cE "\"file\": \"${pattern#^}" "$build/compile_commands.json" || true)
[ "$units" -gt 0 ] || { echo "lint: no translation unit of ${dirs[*]} in $build/compile_commands.json" >&2; exit 1; }

echo "clang-tidy: $units translation units in ${dirs[*]}"
# Only the summary of clang's own warnings count ("N warnings generated") goes
# to stderr; findings in our files are errors (WarningsAsErrors) and fail the run.
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$pattern" 2> >(grep -v 'warnings generated\.$' >&2)

echo "cppcheck: ${dirs[*]}"
# unusedFunction is not asked for: handlers are reached through event tables,
# which it cannot see. System headers are not read, hence their suppression.
# What Debian 13's cppcheck (2.17) reports and Debian 12's (2.10) does not,
# here so that both releases' lint finds the same:
# - it stops following branches early unless told, and reports that: where
#   it knows --check-level, it follows them all;
# - its wxwidgets library wants wxMenu::AppendSeparator's result used; the
#   menu owns the separator it returns, as the toolkit's samples take it.
newer=()
help=$(cppcheck --help 2>&1 || true)
if [[ $help == *--check-level=* ]]; then
    newer+=(--check-level=exhaustive)
fi
cppcheck --std=c++17 --language=c++ --library=wxwidgets \
    --enable=warning,style,performance,portability \
    --inline-suppr --suppress=missingIncludeSystem "${newer[@]}" \
    --suppress=ignoredReturnValue:app/main_frame.cpp \
    --error-exitcode=1 --quiet -I . "${dirs[@]}"
echo "lint: no findings"

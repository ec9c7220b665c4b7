#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or the folder given) and runs the whole test suite there, the
# end-to-end tests and the storm test included, each test on a virtual X
# display of its own. The first sanitizer error ends the process that made
# it, and a leak found at exit fails it too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-asan"}
shift || true
# The benchmarks measure the plain build; they are not built here. Further
# arguments go to cmake.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_BENCH=OFF "$@"
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
# Leaks of the system's libraries only; see the file.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$build"
# Side by side, one per processor, each once; each test starts its own X
# display. The checks of the scripts (label lint) build nothing to sanitize.
ctest --no-tests=error -j "$(nproc)" -LE '^lint$' --output-on-failure --timeout 300

# The storm's figures, which ctest keeps to itself when the test passes.
sed -n '/test_storm\.py/,/ passed in /p' Testing/Temporary/LastTest.log | grep -E '^(storm:|  )' || true

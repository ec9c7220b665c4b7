#!/usr/bin/env bash
# Runs the test stages named, or all the default ones in this order (as CI
# does):
#
#   unit      the GoogleTest suites and the checks of what `cmake --install`
#             installs (ctest -L unit, each test on an X display of its own)
#   e2e       the real program driven from outside (ctest -L e2e; each test
#             starts its own X display)
#   sanitize  the whole suite again, the storm included, built with
#             AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)
#   lint      clang-tidy and cppcheck, the release build's hardening, and
#             the formatting of the program's and the tests' sources
#   package   the Debian package made, checked with lintian and blhc, built
#             twice to compare, and installed, started and purged in a
#             throwaway Debian root
#   windows   the game and its tests cross-built for Windows (build-windows/)
#             with the cached static toolkit, and the .exe built again
#             elsewhere beside it to compare, the unit tests run under
#             Wine, the installer and the portable zip made
#             (build-windows/package/) and, with the .exe, tried under Wine
#             by the e2e tests
#
#   bash scripts/test.sh            all default stages
#   bash scripts/test.sh lint e2e   those two
#
# Each stage installs what is missing for it (scripts/deps.sh STAGE) and
# builds what it needs. Fails when any stage fails, and when a stage finds no
# test to run. ctest runs the tests side by side, one per processor, and
# runs each once: a test that fails fails the stage (the real timer's pace
# is a benchmark figure, scripts/bench.sh, not a test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
stages=(unit e2e sanitize lint package windows)
default_stages=(unit e2e sanitize lint package windows)

jobs=$(nproc)

# The builds that only feed the tests take what an earlier run compiled from
# the same sources, flags and compiler out of ccache's store. The builds
# that are compared byte for byte (the package's two, the .exe's second)
# do not: they compile afresh.
cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Paths under the sources count as relative to them, so that a clone in
# another folder finds what this one compiled.
export CCACHE_BASEDIR="$root"

build_release() {
    "$root/scripts/deps.sh" "$1"
    # Tests and benchmarks on, whatever an earlier `scripts/play.sh` left.
    "$root/scripts/build.sh" "$build" -DQUORVEL_BUILD_TESTS=ON -DQUORVEL_BUILD_BENCH=ON "${cache[@]}"
}

# A label that selects no test is a fault, not a pass.
run_ctest() {
    ctest --no-tests=error -j "$jobs" --output-on-failure --timeout 300 "$@"
}

stage_unit() {
    build_release unit
    cd "$build"
    run_ctest -L unit
}

stage_e2e() {
    build_release e2e
    cd "$build"
    run_ctest -L e2e
}

stage_sanitize() {
    "$root/scripts/deps.sh" sanitize
    "$root/scripts/test_sanitized.sh" "$root/build-asan" "${cache[@]}"
}

stage_lint() {
    build_release lint
    "$root/scripts/check_hardening.sh" "$build"
    "$root/scripts/lint.sh" "$build"
    "$root/scripts/check_format.sh"
    (cd "$build" && run_ctest -L lint)
}

stage_package() {
    # It builds the package from the sources itself; the build folder holds
    # its packages and the throwaway root it keeps.
    bash "$root/scripts/package_test.sh" "$build"
}

stage_windows() {
    "$root/scripts/deps.sh" windows
    # The build, and beside it a second build of the .exe to compare.
    "$root/scripts/windows/reproducible.sh" "$root/build-windows" "${cache[@]}"
    "$root/scripts/windows/ctest.sh" "$root/build-windows" --no-tests=error -L unit --output-on-failure --timeout 300
    "$root/scripts/windows/e2e.sh" "$root/build-windows"
}

[ $# -gt 0 ] || set -- "${default_stages[@]}"
for stage in "$@"; do
    if [[ " ${stages[*]} " != *" $stage "* ]]; then
        echo "unknown stage '$stage'; the stages are: ${stages[*]}" >&2
        exit 2
    fi
done
run_stage() {
    echo "=== stage: $1"
    local start=$SECONDS
    "stage_$1"
    echo "=== $1: $((SECONDS - start)) s"
}

# The windows stage runs beside the others when it is one of several: most of
# its time is Wine starting programs and waiting for their windows, which
# leaves the processors to the other stages. It runs as a second call of this
# script in a process group of its own (ended with this script), after what
# it installs is in place (apt serves one caller at a time), and its output
# follows the others'.
started=$SECONDS
beside=
if [ $# -gt 1 ] && [[ " $* " == *" windows "* ]]; then
    "$root/scripts/deps.sh" windows
    windows_log=$(mktemp "${TMPDIR:-/tmp}/quorvel-windows-stage.XXXXXX")
    setsid bash "$0" windows >"$windows_log" 2>&1 </dev/null &
    beside=$!
    trap 'kill -- -"$beside" 2>/dev/null || true; rm -f "$windows_log"' EXIT
    echo "=== stage: windows, beside the others (its output follows theirs)"
    others=()
    for stage in "$@"; do
        [ "$stage" = windows ] || others+=("$stage")
    done
else
    others=("$@")
fi
for stage in "${others[@]}"; do
    run_stage "$stage"
done
if [ -n "$beside" ]; then
    status=0
    wait "$beside" || status=$?
    cat "$windows_log"
    [ $status -eq 0 ] || { echo "=== windows failed (status $status)" >&2; exit "$status"; }
fi
echo "=== passed: $* in $((SECONDS - started)) s"

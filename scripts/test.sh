#!/usr/bin/env bash
# Runs the test stages named, or all the default ones in this order (as CI
# does):
#
#   unit      the GoogleTest suites and the checks of what `cmake --install`
#             installs (ctest -L unit, each test on an X display of its own), and the
#             pace tests of the real timer (ctest -L pace), each alone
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
#             elsewhere beside it to compare, the tests (unit, then pace)
#             run under Wine, the installer and the portable zip made
#             (build-windows/package/) and, with the .exe, tried under Wine
#             by the e2e tests
#
#   bash scripts/test.sh            all default stages
#   bash scripts/test.sh lint e2e   those two
#
# Each stage installs what is missing for it (scripts/deps.sh STAGE) and
# builds what it needs. Fails when any stage fails, and when a stage finds no
# test to run. ctest runs the tests side by side, one per processor; those
# that measure the real timer's pace are marked RUN_SERIAL and run alone.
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
    # The pace tests hold the toolkit's timer to a few milliseconds. On a
    # machine shared with other work a tick can come late for reasons not
    # the game's, so a case that fails runs again, up to three times in all;
    # a fault in the pace itself fails every time.
    ctest --no-tests=error --repeat until-pass:3 --output-on-failure --timeout 300 -L pace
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
    # The pace tests alone afterwards, as in the unit stage, against the
    # timer of Windows as Wine gives it.
    "$root/scripts/windows/ctest.sh" "$root/build-windows" --no-tests=error --repeat until-pass:3 \
        --output-on-failure --timeout 300 -L pace
    "$root/scripts/windows/e2e.sh" "$root/build-windows"
}

[ $# -gt 0 ] || set -- "${default_stages[@]}"
for stage in "$@"; do
    if [[ " ${stages[*]} " != *" $stage "* ]]; then
        echo "unknown stage '$stage'; the stages are: ${stages[*]}" >&2
        exit 2
    fi
done
for stage in "$@"; do
    echo "=== stage: $stage"
    start=$SECONDS
    "stage_$stage"
    echo "=== $stage: $((SECONDS - start)) s"
done
echo "=== passed: $*"

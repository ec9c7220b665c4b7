#!/usr/bin/env bash
# Runs the test stages named, or all of them in this order (as CI does):
#
#   unit      the GoogleTest suites and the checks of what `cmake --install`
#             installs (ctest -L unit, under a virtual X display)
#   e2e       the real program driven from outside (ctest -L e2e; each test
#             starts its own X display)
#   sanitize  the whole suite again, the storm included, built with
#             AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)
#   lint      clang-tidy and cppcheck, the release build's hardening, and
#             the formatting of the program's and the tests' sources
#   package   the Debian package made, installed, started and removed
#
#   bash scripts/test.sh            all stages
#   bash scripts/test.sh lint e2e   those two
#
# Each stage installs what is missing and builds what it needs. Fails when
# any stage fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
stages=(unit e2e sanitize lint package)

build_release() {
    "$root/scripts/deps.sh"
    "$root/scripts/build.sh" "$build"
}

stage_unit() {
    build_release
    cd "$build"
    xvfb-run -a -s '-screen 0 1280x1024x24' ctest -L unit --output-on-failure --timeout 300
}

stage_e2e() {
    build_release
    cd "$build"
    ctest -L e2e --output-on-failure --timeout 300
}

stage_sanitize() {
    "$root/scripts/deps.sh"
    "$root/scripts/test_sanitized.sh" "$root/build-asan"
}

stage_lint() {
    build_release
    "$root/scripts/check_hardening.sh" "$build"
    "$root/scripts/lint.sh" "$build"
    "$root/scripts/check_format.sh"
}

stage_package() {
    build_release
    # The Debian package, installed on this machine, run and removed again.
    bash "$root/scripts/package_test.sh" "$build"
}

[ $# -gt 0 ] || set -- "${stages[@]}"
for stage in "$@"; do
    if [[ " ${stages[*]} " != *" $stage "* ]]; then
        echo "unknown stage '$stage'; the stages are: ${stages[*]}" >&2
        exit 2
    fi
done
for stage in "$@"; do
    echo "=== stage: $stage"
    "stage_$stage"
done
echo "=== passed: $*"

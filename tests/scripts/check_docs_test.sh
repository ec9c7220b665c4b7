#!/usr/bin/env bash
# scripts/check_docs.py on the project's docs/architecture.md, and on
# copies of the tree whose document names what is no longer there: a
# member, a function, a file; or names nothing at all; or whose table
# leaves out a macro that an #if of the program tests; or whose program
# tests none.
#
#     check_docs_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
script="$source_dir/scripts/check_docs.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"

# The project's sources under a document of the given text, with a platform
# folder of one header whose #if lines test the macros given after the text
# (none: no platform difference to list).
tree() {
    local dir="$work/tree-$1" text=$2 macro
    shift 2
    mkdir -p "$dir/docs" "$dir/platform"
    for entry in "$source_dir"/*; do
        case $(basename "$entry") in docs | platform) ;; *) ln -s "$entry" "$dir/" ;; esac
    done
    {
        printf '#ifndef FIXTURE_PLATFORM_H\n#define FIXTURE_PLATFORM_H\n'
        for macro in "$@"; do printf '#if defined(%s)\nint %s_only();\n#endif\n' "$macro" "$macro"; done
        printf '#endif\n'
    } >"$dir/platform/platform.h"
    printf '%s\n' "$text" >"$dir/docs/architecture.md"
    echo "$dir"
}

# check NAME EXPECTED_STATUS EXPECTED_OUTPUT TREE
check() {
    local name=$1 expected=$2 message=$3 dir=$4 output status=0
    output=$(python3 -B "$script" "$dir" 2>&1) || status=$?
    if { [ "$expected" = pass ] && [ $status -ne 0 ]; } || { [ "$expected" = fail ] && [ $status -eq 0 ]; } ||
        [[ $output != *"$message"* ]]; then
        failed "$name: expected to $expected with '$message', got status $status: $output"
    else
        ok "$name: $output"
    fi
}

check "this project" pass "all exist" "$source_dir"
check "names that exist" pass "docs: 5 names and 1 files" \
    "$(tree good 'The canvas (`QuorvelCanvas::m_buffer`) in `view/canvas.cpp`, `LayOutBoard(size, scale)`, `wxDocManager`.
| `QuorvelCanvas` (`__FIXTURE_OS__`) | differs |' __FIXTURE_OS__)"
check "a member gone" fail '`QuorvelCanvas::m_pictureSize`' \
    "$(tree member 'The picture is `QuorvelCanvas::m_pictureSize`, the buffer `QuorvelCanvas::m_buffer`.')"
check "a function gone" fail '`Changes(m_shown, now)`' "$(tree function 'Then `Changes(m_shown, now)`.')"
check "a file gone" fail '`view/display_scale.cpp`' "$(tree file 'The scale: `view/display_scale.cpp`.')"
check "nothing named" fail "no name or file in backticks" "$(tree none 'Plain words.')"
check "a platform macro in the table" pass "its table has the 1 macros" \
    "$(tree listed '| `QuorvelCanvas` (`__FIXTURE_OS__`) | differs |' __FIXTURE_OS__)"
check "a platform macro left out" fail '`__FIXTURE_OS__`' \
    "$(tree unlisted '| `QuorvelCanvas` (`__OTHER_OS__`) | differs |' __FIXTURE_OS__ __OTHER_OS__)"
check "no platform macro tested" fail "no #if of the program tests a macro" \
    "$(tree unplatformed '| `QuorvelCanvas` | the same everywhere |')"
check "a platform macro named outside the table" fail '`__FIXTURE_OS__`' \
    "$(tree prose 'The canvas, `QuorvelCanvas`, differs under `__FIXTURE_OS__`.' __FIXTURE_OS__)"

finish

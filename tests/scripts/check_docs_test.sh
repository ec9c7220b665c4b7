#!/usr/bin/env bash
# scripts/check_docs.py on the project's docs/architecture.md, and on
# copies of the tree whose document names what is no longer there: a
# member, a function, a file; or names nothing at all.
#
#     check_docs_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
script="$source_dir/scripts/check_docs.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"

# The project's sources under a document of the given text.
tree() {
    local dir="$work/tree-$1"
    mkdir -p "$dir/docs"
    for entry in "$source_dir"/*; do
        [ "$(basename "$entry")" = docs ] || ln -s "$entry" "$dir/"
    done
    printf '%s\n' "$2" >"$dir/docs/architecture.md"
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
check "names that exist" pass "docs: 3 names and 1 files" \
    "$(tree good 'The canvas (`QuorvelCanvas::m_buffer`) in `view/canvas.cpp`, `LayOutBoard(size, scale)`, `wxDocManager`.')"
check "a member gone" fail '`QuorvelCanvas::m_pictureSize`' \
    "$(tree member 'The picture is `QuorvelCanvas::m_pictureSize`, the buffer `QuorvelCanvas::m_buffer`.')"
check "a function gone" fail '`Changes(m_shown, now)`' "$(tree function 'Then `Changes(m_shown, now)`.')"
check "a file gone" fail '`view/display_scale.cpp`' "$(tree file 'The scale: `view/display_scale.cpp`.')"
check "nothing named" fail "no name or file in backticks" "$(tree none 'Plain words.')"

finish

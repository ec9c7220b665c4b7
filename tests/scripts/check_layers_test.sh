#!/usr/bin/env bash
# scripts/check_layers.py on small trees of its own and on the project's:
# it passes on folders that stack, and fails, naming the circle, when two
# folders include each other directly or through a third, naming the
# include, when a folder includes one above it, and when it has nothing to
# check.
#
#     check_layers_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
script="$source_dir/scripts/check_layers.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"

# A tree with the program's folders; each FROM:TO makes a file of FROM
# include a header of TO.
tree() {
    local dir="$work/tree-$1"
    shift
    mkdir -p "$dir"/{app,dialogs,game,platform,view}
    for edge in "$@"; do
        echo "#include \"${edge#*:}/some.h\"" >>"$dir/${edge%%:*}/a.cpp"
    done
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
        ok "$name: $(echo "$output" | tail -n 1)"
    fi
}

stacked="app:view app:dialogs view:game dialogs:platform view:platform"
# shellcheck disable=SC2086 # the edges are words
check "folders that stack" pass "app -> dialogs, view" "$(tree stacked $stacked)"
# shellcheck disable=SC2086
check "two folders that include each other" fail "view -> app (view/a.cpp)" "$(tree two $stacked view:app)"
# shellcheck disable=SC2086
check "a circle through a third" fail "view -> game (view/a.cpp); game -> app (game/a.cpp)" "$(tree three $stacked game:app)"
# shellcheck disable=SC2086
check "folders that include from their own floor" pass "view -> dialogs, game, platform" \
    "$(tree floor $stacked view:dialogs game:platform)"
# No circle here: the one include goes up.
for edge in game:view platform:dialogs dialogs:app; do
    check "an include from below ($edge)" fail "above them: ${edge%%:*} -> ${edge#*:} (${edge%%:*}/a.cpp)" \
        "$(tree "up-${edge%%:*}" "$edge")"
done
check "a folder that includes itself only" fail "includes another" "$(tree self view:view)"
missing=$(tree missing app:view)
rmdir "$missing/platform"
check "a folder missing" fail "no folder $missing/platform" "$missing"
check "this project" pass "no folder includes one that includes it" "$source_dir"

finish

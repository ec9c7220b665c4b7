#!/usr/bin/env bash
# scripts/check_format.sh on small trees of its own: it passes only when it
# has checked files, and fails, naming why, when it finds none, when it
# cannot list them, or when a tool it needs is missing. git is never on its
# path here: the check must not need it.
#
#     check_format_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
script="$source_dir/scripts/check_format.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# A PATH that holds only these commands, and never git.
tools() {
    local bin="$work/bin-$1"
    shift
    mkdir -p "$bin"
    for tool in "$@"; do
        ln -sf "$(command -v "$tool")" "$bin/$tool"
    done
    echo "$bin"
}
all_tools=$(tools all bash dirname find sort clang-format)
no_find=$(tools no-find bash dirname sort clang-format)
no_clang_format=$(tools no-clang-format bash dirname find sort)

# A tree with the project's folders and layout rules; FILES go into view/.
tree() {
    local dir="$work/tree-$1"
    shift
    mkdir -p "$dir"/{app,game,view,dialogs,platform,tests,bench}
    cp "$source_dir/.clang-format" "$dir/"
    for file in "$@"; do
        case "$file" in
            good.cpp) printf 'int Answer()\n{\n    return 42;\n}\n' >"$dir/view/$file" ;;
            bad.cpp) printf 'int Answer( ){return 42;}\n' >"$dir/view/$file" ;;
        esac
    done
    echo "$dir"
}

# check NAME EXPECTED_STATUS EXPECTED_OUTPUT PATH TREE
check() {
    local name=$1 expected=$2 message=$3 path=$4 dir=$5 output status=0
    output=$(env -i PATH="$path" bash "$script" "$dir" 2>&1) || status=$?
    if { [ "$expected" = pass ] && [ $status -ne 0 ]; } || { [ "$expected" = fail ] && [ $status -eq 0 ]; } ||
        [[ $output != *"$message"* ]]; then
        echo "FAIL: $name: expected to $expected with '$message', got status $status:"
        echo "$output" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok: $name: $(echo "$output" | tail -n 1)"
    fi
}

check "a laid-out file, no git" pass "format: 1 files as .clang-format lays them out" "$all_tools" "$(tree good good.cpp)"
check "a file laid out otherwise" fail "code should be clang-formatted" "$all_tools" "$(tree bad good.cpp bad.cpp)"
check "folders without sources" fail "format: found no C++ sources" "$all_tools" "$(tree empty)"
missing_folder=$(tree missing good.cpp)
rmdir "$missing_folder/bench"
check "a folder missing" fail "format: no folder $missing_folder/bench" "$all_tools" "$missing_folder"
check "no tool to list the files" fail "format: cannot list the sources" "$no_find" "$(tree no-find good.cpp)"
check "no clang-format" fail "format: clang-format is not installed" "$no_clang_format" "$(tree no-cf good.cpp)"

[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"

#!/usr/bin/env bash
# The Wine workers that scripts/windows/ctest.sh runs the Windows tests in:
# a prefix from scripts/windows/prefix.sh is a copy that shares only
# system32's DLLs with the pristine one, so that what one test writes (the
# registry, win.ini) reaches neither another worker nor a later run; its links to the user's
# folders point to the worker's own home; and scripts/windows/wine.sh runs
# a program in a worker that no other run holds, or refuses to run it
# outside the workers; and a worker's desktop is started and waited for by
# tests/e2e/wine_desktop.py, as the e2e driver starts it.
#
#     wine_workers_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"

# --- Two copies of the prefix.
for name in one two; do
    bash "$source_dir/scripts/windows/prefix.sh" "$work/$name/prefix" "$work/$name/home"
done
one="$work/one/prefix"
two="$work/two/prefix"
# Each DLL of system32 (and its folders) with its inode, in each copy.
dlls() { (cd "$1/drive_c/windows/system32" && find . -type f -name '*.dll' -printf '%P %i\n' | sort); }
dlls=$(dlls "$one" | wc -l)
shared=$(comm -12 <(dlls "$one") <(dlls "$two") | wc -l)
# Hard links cannot cross file systems or mounts: where the copies cannot
# link to the pristine prefix (a /tmp of its own), each copies the DLLs.
cache=${QUORVEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel}
pristine=$(find "$cache" -maxdepth 2 -name .complete -path '*/wine-*' -print -quit)
if [ -n "$pristine" ] && ln "$pristine" "$work/link-probe" 2>/dev/null; then
    expected=$dlls
else
    expected=0
fi
if [ "$dlls" -gt 100 ] && [ "$shared" -eq "$expected" ]; then
    ok "the two copies share $shared of system32's $dlls DLLs, as their file system allows"
else
    failed "of $dlls DLLs in system32, $shared are shared by the two copies, not $expected"
fi
# Checked by their links, not by writing to them: a write that reached the
# pristine prefix would spoil it for every later run.
shared=()
for file in system.reg user.reg userdef.reg drive_c/windows/win.ini; do
    [ -f "$one/$file" ] || { failed "the copy has no $file"; continue; }
    [ "$(stat -c %h "$one/$file")" -eq 1 ] || shared+=("$file")
done
if [ ${#shared[@]} -eq 0 ]; then
    ok "the copy's registry and win.ini are its own"
else
    failed "the copy shares with another what a test may write: ${shared[*]}"
fi
links=$(find "$one/drive_c/users" -type l | wc -l)
home_links=$(find "$one/drive_c/users" -type l -lname "$work/one/home" | wc -l)
if [ "$links" -gt 0 ] && [ "$home_links" -eq "$links" ]; then
    ok "the copy's $links links to the user's folders point to its own home"
else
    failed "of the copy's $links links to the user's folders, $home_links point to its home"
fi
status=0
output=$(bash "$source_dir/scripts/windows/prefix.sh" "$one" "$work/one/home" 2>&1) || status=$?
if [ $status -ne 0 ] && [[ $output == *exists* ]]; then
    ok "a prefix that exists is not copied over"
else
    failed "copying over an existing prefix: status $status, output: $output"
fi

# --- wine.sh picks the worker. Wine itself is a stand-in that says where
# it was asked to run, and whether it was handed its worker's lock.
workers="$work/workers"
for id in 0 1; do
    mkdir -p "$workers/worker-$id/prefix"
    touch "$workers/worker-$id/prefix/system.reg"
    echo ":$((90 + id))" >"$workers/worker-$id/display"
done
mkdir -p "$work/bin"
cat >"$work/bin/wine" <<'EOF'
#!/bin/bash
locks=0
for fd in /proc/$$/fd/*; do
    [ "$(readlink "$fd")" = "${WINEPREFIX%/prefix}/lock" ] && locks=$((locks + 1))
done
echo "$WINEPREFIX $DISPLAY $HOME $* locks:$locks"
EOF
chmod +x "$work/bin/wine"
run_wine() {
    env "$@" PATH="$work/bin:$PATH" bash "$source_dir/scripts/windows/wine.sh" test.exe --flag 2>&1
}
# Other runs hold workers as wine.sh does: a lock on an open file of their own.
hold() {
    local id
    held=()
    for id in "$@"; do
        exec {fd}>"$workers/worker-$id/lock"
        flock -n "$fd"
        held+=("$fd")
    done
}
release() {
    local fd
    for fd in "${held[@]}"; do
        exec {fd}>&-
    done
}
# Each row: the worker named (- for none), the workers other runs hold
# (- for none), the worker expected.
for row in "1 - 1" "- - 0" "- 0 1" "0 1 0"; do
    read -r named busy id <<<"$row"
    if [ "$busy" = - ]; then hold; else hold "$busy"; fi
    expected="$workers/worker-$id/prefix :$((90 + id)) $workers/worker-$id/home test.exe --flag locks:0"
    if [ "$named" = - ]; then
        output=$(run_wine -u QUORVEL_WINE_WORKER QUORVEL_WINE_WORKERS="$workers")
    else
        output=$(run_wine QUORVEL_WINE_WORKERS="$workers" QUORVEL_WINE_WORKER="$named")
    fi
    release
    if [ "$output" = "$expected" ]; then
        ok "named '$named', held '$busy': worker $id, its lock not handed to Wine"
    else
        failed "named '$named', held '$busy': '$output', expected '$expected'"
    fi
done
hold 0 1
status=0
output=$(run_wine -u QUORVEL_WINE_WORKER QUORVEL_WINE_WORKERS="$workers") || status=$?
release
if [ $status -eq 2 ] && [[ $output == *"every Wine worker"*"taken"* ]] && [[ $output != *test.exe* ]]; then
    ok "every worker held: status 2, 'taken', nothing run"
else
    failed "every worker held: status $status, output: $output"
fi
status=0
output=$(run_wine -u QUORVEL_WINE_WORKERS) || status=$?
if [ $status -eq 2 ] && [[ $output == *"no Wine workers"* ]] && [[ $output != *test.exe* ]]; then
    ok "no workers: status 2, 'no Wine workers', nothing run"
else
    failed "no workers: status $status, output: $output"
fi

# --- A worker's desktop, started as the e2e driver starts it
# (tests/e2e/wine_desktop.py, as ctest.sh calls it). Wine is a stand-in
# that says how it was started and then, as its row says, prints the
# desktop's line of readiness and runs on, ends at once, or runs on silent.
cat >"$work/bin/wine" <<'EOF'
#!/bin/bash
echo "$$ $* $WINEPREFIX $DISPLAY $WINEDEBUG" >"$STAND_IN_SAYS"
case $STAND_IN in
    ready) echo "trace:explorer:manage_desktop desktop message loop starting" >&2; exec sleep 120 ;;
    ends) echo "no display driver" >&2; exit 3 ;;
    *) exec sleep 120 ;;
esac
EOF
desktop=
trap 'rm -rf "$work"; [ -z "$desktop" ] || kill "$desktop" 2>/dev/null || true' EXIT
true &
ended=$!
wait "$ended"
# Each row: the stand-in's way, the server's pid, the status expected and
# what the failure says.
for row in "ready $$ 0 -" "ends $$ 1 ended (status 3)" "silent $ended 1 server (pid $ended) ended"; do
    read -r way server expected says <<<"$row"
    status=0
    output=$(env STAND_IN="$way" STAND_IN_SAYS="$work/desktop.says" PATH="$work/bin:$PATH" \
        WINEPREFIX="$work/prefix" DISPLAY=:93 WINEDEBUG=-all timeout 30 \
        /usr/bin/python3 -B "$source_dir/tests/e2e/wine_desktop.py" "$work/desktop.stderr" "$server" 2>&1) ||
        status=$?
    read -r desktop started <"$work/desktop.says"
    if [ $status -eq "$expected" ] && { [ "$says" = - ] || [[ $output == *"$says"* ]]; }; then
        ok "$way: status $status"
    else
        failed "$way: status $status, not $expected, or no '$says' in its output: $output"
    fi
    if [ "$way" = ready ]; then
        expected_start='C:\windows\system32\explorer.exe /desktop '"$work/prefix :93 -all,trace+explorer"
        if [ "$started" = "$expected_start" ]; then
            ok "the desktop started as '$started'"
        else
            failed "the desktop started as '$started', not '$expected_start'"
        fi
        session=$(awk '{print $6}' "/proc/$desktop/stat" 2>/dev/null || echo gone)
        if [ "$session" = "$desktop" ]; then
            ok "the desktop runs on after its starter, in a session of its own"
        else
            failed "after its starter the desktop (pid $desktop) is in session '$session', not one of its own"
        fi
        kill "$desktop"
    elif [ "$way" = silent ] && kill -0 "$desktop" 2>/dev/null; then
        failed "a desktop that never got ready was left running"
    fi
done

finish

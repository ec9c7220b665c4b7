#!/usr/bin/env bash
# The Wine workers that scripts/windows/ctest.sh runs the Windows tests in:
# a prefix from scripts/windows/prefix.sh is a copy that shares only
# system32's DLLs with the pristine one, so that what one test writes (the
# registry, win.ini) reaches neither another worker nor a later run; its links to the user's
# folders point to the worker's own home; Wine starts its programs through
# its preloader; scripts/windows/wine.sh runs a program in a worker that no
# other run holds, or refuses to run it outside the workers, and tells a
# program that Wine did not start from one that failed; and a worker's
# desktop is started and waited for by tests/e2e/wine_desktop.py, as the e2e
# driver starts it.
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
# The user's folders: Wine 8 (Debian 12) links Desktop, Documents and
# others to the home it was given, and the copy's links point to its own;
# Wine 10 (Debian 13) makes them folders in the prefix, which the copy holds.
folders=$(find "$one/drive_c/users" -mindepth 2 -maxdepth 2 \( -name Desktop -o -name Documents \) | wc -l)
links=$(find "$one/drive_c/users" -type l | wc -l)
home_links=$(find "$one/drive_c/users" -type l -lname "$work/one/home" | wc -l)
if [ "$folders" -ge 2 ] && [ "$home_links" -eq "$links" ]; then
    ok "the copy's user folders are its own: $links links, all to its own home"
else
    failed "the copy's user folders: $folders of Desktop and Documents, $home_links of $links links to its home"
fi
status=0
output=$(bash "$source_dir/scripts/windows/prefix.sh" "$one" "$work/one/home" 2>&1) || status=$?
if [ $status -ne 0 ] && [[ $output == *exists* ]]; then
    ok "a prefix that exists is not copied over"
else
    failed "copying over an existing prefix: status $status, output: $output"
fi

# --- Wine's preloader. Started by it, a program has the addresses Wine
# needs (its shared memory at 0x7ffe0000 among them) kept for it before the
# kernel places anything; without it the kernel's random placement of the
# heap sometimes takes them, and the program dies as it starts. The real
# Wine, in the first copy: a command prompt waits on its input meanwhile.
mkfifo "$work/input"
WINEPREFIX="$one" HOME="$work/one/home" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d" \
    wine 'C:\windows\system32\cmd.exe' <"$work/input" >/dev/null 2>&1 &
prompt=$!
exec {input}>"$work/input"
# Wine gives the process the program's Windows command line once it has
# started it.
started() { [[ $(tr '\0' ' ' <"/proc/$prompt/cmdline" 2>/dev/null) == 'C:\windows\system32\cmd.exe'* ]]; }
for ((tries = 0; tries < 600; tries++)); do
    started && break
    sleep 0.1
done
loader=$(readlink "/proc/$prompt/exe" 2>/dev/null || echo "none: the program ended")
if ! started; then
    failed "Wine did not start cmd.exe in 60 s (its process runs $loader)"
elif [[ $loader == */wine64-preloader* ]]; then
    ok "Wine starts its programs through its preloader ($loader)"
else
    failed "Wine runs its programs from $loader, not through its preloader (the package wine64-preloader)"
fi
exec {input}>&-
wait "$prompt" || true
WINEPREFIX="$one" wineserver -k 2>/dev/null || true

# --- wine.sh picks the worker. Wine itself is a stand-in that says where
# it was asked to run, and whether it was handed its worker's lock.
workers="$work/workers"
for id in 0 1; do
    mkdir -p "$workers/worker-$id/prefix/drive_c"
    touch "$workers/worker-$id/prefix/system.reg"
    echo ":$((90 + id))" >"$workers/worker-$id/display"
done
mkdir -p "$work/bin"
# It starts the program, which marks its start where QUORVEL_STARTED says on
# drive C:, unless STAND_IN_FAILS says what Wine prints as it fails instead;
# then it ends with STAND_IN_STATUS.
cat >"$work/bin/wine" <<'EOF'
#!/bin/bash
locks=0
for fd in /proc/$$/fd/*; do
    [ "$(readlink "$fd")" = "${WINEPREFIX%/prefix}/lock" ] && locks=$((locks + 1))
done
if [ -n "${STAND_IN_FAILS:-}" ]; then
    echo "$STAND_IN_FAILS" >&2
else
    [[ $QUORVEL_STARTED == 'C:\'* ]] && touch "$WINEPREFIX/drive_c/${QUORVEL_STARTED#'C:\'}"
    echo "$WINEPREFIX $DISPLAY $HOME $* locks:$locks"
    echo "the program's own error" >&2
fi
exit "${STAND_IN_STATUS:-0}"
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
    expected="$workers/worker-$id/prefix :$((90 + id)) $workers/worker-$id/home test.exe --flag locks:0
the program's own error"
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
# Each row: how Wine ends (the program's status, or what Wine prints as it
# fails to start the program and its status), and the status expected and
# what wine.sh must say. A mark left by an earlier run in the worker does
# not count. The program's own failure passes through as it is.
failure="err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018"
for row in "started:0|0|the program's own error" "started:3|3|the program's own error" \
    "failed:1|125|Wine did not start the program test.exe: it ended (status 1) before its main began" \
    "failed:0|125|$failure" "stale:1|125|Wine did not start the program"; do
    IFS='|' read -r way expected says <<<"$row"
    touch "$workers/worker-0/prefix/drive_c/quorvel-started"
    [ "${way%%:*}" = stale ] || rm -f "$workers/worker-0/prefix/drive_c/quorvel-started"
    fails=
    [ "${way%%:*}" = started ] || fails=$failure
    status=0
    output=$(run_wine QUORVEL_WINE_WORKERS="$workers" QUORVEL_WINE_WORKER=0 STAND_IN_FAILS="$fails" \
        STAND_IN_STATUS="${way#*:}") || status=$?
    if [ $status -eq "$expected" ] && [[ $output == *"$says"* ]] &&
        { [ "$expected" -ne 125 ] || [[ $output == *"$failure"* ]]; }; then
        ok "Wine $way: status $status, '$says'"
    else
        failed "Wine $way: status $status, not $expected, or no '$says' (and Wine's output) in: $output"
    fi
done
if [ -e "$workers/worker-0/prefix/drive_c/quorvel-started" ]; then
    failed "wine.sh left its mark of a start in the worker's drive C:"
fi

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

# --- A worker's server (worker_server.sh): the display's number is written
# only once the server holds its lock. Wine's server is a stand-in that, as
# its row says, takes a POSIX lock after a while (saying whether the number
# was written before) and ends with status 7, or ends at once with status 2
# as a server does that finds another holding the lock.
cat >"$work/bin/wineserver" <<'EOF'
#!/bin/bash
[ "$*" = "-f -p" ] || { echo "stand-in wineserver: asked '$*'" >"$STAND_IN_SAYS"; exit 9; }
[ "$STAND_IN" = locks ] || exit 2
exec /usr/bin/python3 -c '
import fcntl, os, sys, time
time.sleep(0.5)
early = os.path.exists(sys.argv[1])
with open(sys.argv[2], "w") as lock:
    fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    with open(sys.argv[3], "w") as says:
        says.write("written before the lock" if early else "not written before the lock")
    time.sleep(1)
sys.exit(7)' "$STAND_IN_FILE" "$STAND_IN_FILE.lock" "$STAND_IN_SAYS"
EOF
chmod +x "$work/bin/wineserver"
# Each row: the stand-in's way, the status expected, what the stand-in says
# (- for nothing) and what the display's file holds (- for no file).
for row in "locks|7|not written before the lock|:94" "dies|1|-|-"; do
    IFS='|' read -r way expected says holds <<<"$row"
    rm -f "$work/number" "$work/server.says"
    status=0
    output=$(env STAND_IN="$way" STAND_IN_FILE="$work/number" STAND_IN_SAYS="$work/server.says" \
        PATH="$work/bin:$PATH" WINEPREFIX="$work/prefix" DISPLAY=:94 timeout 30 \
        bash "$source_dir/scripts/windows/worker_server.sh" "$work/number" 2>&1) || status=$?
    said=$(cat "$work/server.says" 2>/dev/null || echo -)
    held=$(cat "$work/number" 2>/dev/null || echo -)
    if [ $status -eq "$expected" ] && [ "$said" = "$says" ] && [ "$held" = "$holds" ] &&
        { [ "$way" != dies ] || [[ $output == *"ended (status 2) before it held its lock"* ]]; }; then
        ok "server $way: status $status, the display's number '$held', $said"
    else
        failed "server $way: status $status (not $expected), the stand-in says '$said' (not '$says'), the file holds '$held' (not '$holds'), output: $output"
    fi
done
rm -f "$work/bin/wineserver"

# --- A worker's desktop, started as the e2e driver starts it
# (tests/e2e/wine_desktop.py, as ctest.sh calls it). Wine is a stand-in
# that says how it was started and then, as its row says, prints the
# desktop's line of readiness and runs on, ends at once, or runs on silent.
# While it runs it holds a lock on STAND_IN_ALIVE: wine_desktop.py may end
# it before it has said anything.
cat >"$work/bin/wine" <<'EOF'
#!/bin/bash
exec 8>>"$STAND_IN_ALIVE"
flock 8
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
    rm -f "$work/desktop.says"
    status=0
    output=$(env STAND_IN="$way" STAND_IN_SAYS="$work/desktop.says" STAND_IN_ALIVE="$work/desktop.alive" \
        PATH="$work/bin:$PATH" WINEPREFIX="$work/prefix" DISPLAY=:93 WINEDEBUG=-all timeout 30 \
        /usr/bin/python3 -B "$source_dir/tests/e2e/wine_desktop.py" "$work/desktop.stderr" "$server" 2>&1) ||
        status=$?
    desktop= started=
    [ ! -s "$work/desktop.says" ] || read -r desktop started <"$work/desktop.says"
    alive=yes
    flock -n "$work/desktop.alive" true && alive=no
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
    elif [ "$way" = silent ] && [ $alive = yes ]; then
        failed "a desktop that never got ready was left running"
    fi
done

finish

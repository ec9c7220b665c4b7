#!/usr/bin/env bash
# tests/own_display.sh, which every unit test runs through: the command gets
# a display of its own that is up while it runs and gone after, two at once
# get two displays, the command's status comes back, and without an X server
# to start it fails, naming why, and runs nothing.
#
#     own_display_test.sh SOURCE_DIR
set -euo pipefail
wrapper="$1/tests/own_display.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"

# What the command sees: its DISPLAY, whether that display's socket is there
# while it runs, and the socket's inode, which tells this server's socket
# from that of a later server on the same number. Then it waits a moment,
# so that two runs overlap.
probe='socket=/tmp/.X11-unix/X${DISPLAY#:}; echo "$DISPLAY"; [ -S "$socket" ] && echo up; stat -c %i "$socket"; sleep 1; exit 7'
status=0
bash "$wrapper" bash -c "$probe" >"$work/one" 2>&1 &
one=$!
bash "$wrapper" bash -c "$probe" >"$work/two" 2>&1 || status=$?
wait $one || true
first=$(head -n 1 "$work/one")
second=$(head -n 1 "$work/two")

if [[ $first == :[0-9]* ]] && [ "$(sed -n 2p "$work/one")" = up ]; then
    ok "the command ran on display $first, which was up"
else
    failed "no display up for the command: $(cat "$work/one")"
fi
if [[ $second == :[0-9]* ]] && [ "$second" != "$first" ]; then
    ok "two at once ran on two displays, $first and $second"
else
    failed "two at once did not get two displays: '$first' and '$second'"
fi
if [ $status -eq 7 ]; then
    ok "the command's status came back"
else
    failed "status $status, not the command's 7"
fi
# The server itself, not its display number, which another test may take
# at once: its socket is gone, or is another server's.
socket="/tmp/.X11-unix/X${first#:}"
inode=$(sed -n 3p "$work/one")
if [[ $inode =~ ^[0-9]+$ ]] && [ "$(stat -c %i "$socket" 2>/dev/null)" != "$inode" ]; then
    ok "the server of display $first was gone after"
else
    failed "the server of display $first was left behind (socket inode '$inode')"
fi

# No Xvfb on the path: the wrapper's own tools only.
bin="$work/bin"
mkdir -p "$bin"
for tool in bash mktemp mkfifo cat rm env; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
status=0
output=$(env -i PATH="$bin" bash "$wrapper" bash -c 'echo ran' 2>&1) || status=$?
if [ $status -eq 125 ] && [[ $output == *"Xvfb did not start"* ]] && [[ $output != *ran* ]]; then
    ok "no X server: status 125, 'Xvfb did not start', nothing run"
else
    failed "no X server: status $status, output: $output"
fi

finish

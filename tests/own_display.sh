#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), which goes with it.
# ctest starts every test of the GoogleTest program through this, so tests
# that run side by side never share a screen: another test's frame can
# neither take their keys nor expose their windows.
#
#   own_display.sh COMMAND [ARG...]
#
# The screen is 1280x1024x24. The server and the command see only the
# suite's own fonts (fonts.conf beside this script), whatever this machine
# has installed. Exits with the command's status, or 125 when the server
# does not start.
set -euo pipefail
FONTCONFIG_FILE="$(cd "$(dirname "$0")" && pwd)/fonts.conf"
export FONTCONFIG_FILE

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-display.XXXXXX")
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# The server picks a free display number itself and writes it to the pipe
# once it accepts clients; -noreset keeps it up between one client and the next.
mkfifo "$work/number"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/number" </dev/null >"$work/log" 2>&1 &
server=$!
number=
read -r number <"$work/number" || true
if [ -z "$number" ]; then
    echo "own_display.sh: Xvfb did not start:" >&2
    cat "$work/log" >&2
    exit 125
fi

status=0
env -u XAUTHORITY -u WAYLAND_DISPLAY DISPLAY=":$number" "$@" || status=$?
exit $status

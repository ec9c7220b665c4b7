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
# has installed, and the suite's own desktop: the GTK theme and display
# scale the suite asks for (QUORVEL_GTK_THEME, else plain Adwaita;
# QUORVEL_GDK_SCALE, else none), never the caller's GTK_THEME or GDK_SCALE,
# and an empty home of its own, so no settings.ini of the caller's is read.
# Exits with the command's status, or 125 when the server does not start.
set -euo pipefail
FONTCONFIG_FILE="$(cd "$(dirname "$0")" && pwd)/fonts.conf"
export FONTCONFIG_FILE

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-display.XXXXXX")
server=
# Xvfb may take a TERM just as it goes to sleep and sleep on, the TERM noted
# but unheeded until its next event: its screen saver's, ten minutes later,
# which held a test that long here. Any later signal wakes it, so the TERM
# goes again until the server has ended. Unwaited for, it stays a zombie,
# so its process id cannot pass to another process meanwhile.
stop_server() {
    local state=
    kill "$server" 2>/dev/null || return 0
    while read -r _ _ state _ 2>/dev/null <"/proc/$server/stat" && [ "$state" != Z ]; do
        sleep 0.1
        kill "$server" 2>/dev/null || break
    done
    wait "$server" 2>/dev/null || true
}
cleanup() {
    if [ -n "$server" ]; then
        stop_server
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

# The font cache is only a cache: the caller's, so that it is not built
# afresh for every test.
mkdir -p "$work/home/.config"
desktop=(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="${XDG_CACHE_HOME:-${HOME:-$work/home}/.cache}"
    GTK_THEME="${QUORVEL_GTK_THEME:-Adwaita}")
if [ -n "${QUORVEL_GDK_SCALE:-}" ]; then
    desktop+=(GDK_SCALE="$QUORVEL_GDK_SCALE")
fi
status=0
env -u XAUTHORITY -u WAYLAND_DISPLAY -u GTK_THEME -u GDK_SCALE -u GDK_DPI_SCALE -u GTK2_RC_FILES \
    -u QUORVEL_GTK_THEME -u QUORVEL_GDK_SCALE "${desktop[@]}" DISPLAY=":$number" "$@" || status=$?
exit $status

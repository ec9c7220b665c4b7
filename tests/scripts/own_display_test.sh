#!/usr/bin/env bash
# tests/own_display.sh, which every unit test runs through: the command gets
# a display of its own that is up while it runs and gone after, two at once
# get two displays, the command's status comes back, the command has the
# suite's theme, scale and empty home, not the caller's, a server deaf to
# its first TERM is stopped all the same, and without an X server to start
# it fails, naming why, and runs nothing.
#
#     own_display_test.sh SOURCE_DIR
set -euo pipefail
wrapper="$1/tests/own_display.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"

# What the command sees: its DISPLAY, whether that display's socket is there
# while it runs, and its server, the wrapper's Xvfb child, as its process id
# and start time, which tell it from a later process of the same id (a
# socket's inode does not: a later server's socket may get the same one),
# and the font configuration it is given. Then it waits a moment, so that
# two runs overlap.
probe='socket=/tmp/.X11-unix/X${DISPLAY#:}; echo "$DISPLAY"; [ -S "$socket" ] && echo up
for stat in /proc/[0-9]*/stat; do
    read -r pid comm _ parent _ 2>/dev/null <"$stat" || continue
    [ "$parent" = "$PPID" ] && [ "$comm" = "(Xvfb)" ] && echo "$pid $(cut -d" " -f22 "$stat")"
done
echo "${FONTCONFIG_FILE:-}"
sleep 1; exit 7'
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
fonts=$(sed -n 4p "$work/one")
if [ -n "$fonts" ] && [ "$fonts" -ef "$1/tests/fonts.conf" ]; then
    ok "the command was given the suite's fonts, $fonts"
else
    failed "the command was not given tests/fonts.conf but '$fonts'"
fi
if [ $status -eq 7 ]; then
    ok "the command's status came back"
else
    failed "status $status, not the command's 7"
fi
# The server itself, not its display number, which another test may take
# at once: its process is gone, or its id is another process's.
read -r pid started < <(sed -n 3p "$work/one") || true
if ! [[ ${pid:-} =~ ^[0-9]+$ && ${started:-} =~ ^[0-9]+$ ]]; then
    failed "the command found no Xvfb of the wrapper's: '$(sed -n 3p "$work/one")'"
elif [ "$(cut -d' ' -f22 "/proc/$pid/stat" 2>/dev/null)" != "$started" ]; then
    ok "the server of display $first was gone after"
else
    failed "the server of display $first was left behind (process $pid)"
fi

# The suite's desktop, not the caller's: a caller with a dark theme, a
# scale, and a settings.ini that prefers dark in its home.
caller="$work/caller"
mkdir -p "$caller/.config/gtk-3.0"
printf '[Settings]\ngtk-application-prefer-dark-theme=1\n' >"$caller/.config/gtk-3.0/settings.ini"
desktop='echo "theme=${GTK_THEME-unset} scale=${GDK_SCALE-unset} dpi=${GDK_DPI_SCALE-unset}"
echo "asked=${QUORVEL_GTK_THEME-unset},${QUORVEL_GDK_SCALE-unset}"
echo "$HOME"; echo "${XDG_CONFIG_HOME-unset}"
find "$HOME" "$XDG_CONFIG_HOME" -type f | wc -l'
HOME="$caller" XDG_CONFIG_HOME="$caller/.config" GTK_THEME=Adwaita:dark GDK_SCALE=3 GDK_DPI_SCALE=2 \
    bash "$wrapper" bash -c "$desktop" >"$work/desktop" 2>&1 || true
HOME="$caller" GTK_THEME=HighContrast QUORVEL_GTK_THEME=Adwaita:dark QUORVEL_GDK_SCALE=2 \
    bash "$wrapper" bash -c "$desktop" >"$work/asked" 2>&1 || true
if [ "$(sed -n 1p "$work/desktop")" = "theme=Adwaita scale=unset dpi=unset" ]; then
    ok "the caller's GTK_THEME, GDK_SCALE and GDK_DPI_SCALE were replaced by the suite's light theme at scale 1"
else
    failed "the command saw the caller's desktop: $(sed -n 1p "$work/desktop")"
fi
home=$(sed -n 3p "$work/desktop")
config=$(sed -n 4p "$work/desktop")
if [ -n "$home" ] && [ "$home" != "$caller" ] && [[ $config == "$home"/* ]] &&
    [ "$(sed -n 5p "$work/desktop")" = 0 ]; then
    ok "the command had an empty home of its own, $home, with its settings in $config"
else
    failed "the command's home was not an empty one of its own: $(cat "$work/desktop")"
fi
if [ -n "$home" ] && [ ! -e "$home" ]; then
    ok "that home was gone after"
else
    failed "the command's home $home was left behind"
fi
if [ "$(sed -n 1p "$work/asked")" = "theme=Adwaita:dark scale=2 dpi=unset" ] &&
    [ "$(sed -n 2p "$work/asked")" = "asked=unset,unset" ]; then
    ok "QUORVEL_GTK_THEME and QUORVEL_GDK_SCALE set the suite's theme and scale"
else
    failed "the theme and scale asked for were not given: $(head -n 2 "$work/asked")"
fi

# A server deaf to its first TERM, as Xvfb is when the TERM comes just as
# it goes to sleep: the wrapper signals it again and ends. The stand-in ends
# by itself after a minute, and the wrapper is stopped after half of one,
# so that a wrapper that waits on fails this check and leaves nothing running.
deaf="$work/deaf"
mkdir -p "$deaf"
cat >"$deaf/Xvfb" <<'STANDIN'
#!/usr/bin/env bash
terms=0
trap 'terms=$((terms + 1))' TERM
echo 99 >&3
exec 3>&-
while [ $terms -lt 2 ] && [ $SECONDS -lt 60 ]; do sleep 0.1; done
STANDIN
chmod +x "$deaf/Xvfb"
status=0
output=$(PATH="$deaf:$PATH" timeout -k 5 30 bash "$wrapper" bash -c 'echo ran' 2>&1) || status=$?
if [ $status -eq 0 ] && [ "$output" = ran ]; then
    ok "a server deaf to its first TERM was signalled again, and the wrapper ended"
else
    failed "a server deaf to its first TERM: status $status (124: the wrapper waited on it), output: $output"
fi

# No Xvfb on the path: the wrapper's own tools only.
bin="$work/bin"
mkdir -p "$bin"
for tool in bash dirname mktemp mkfifo cat rm env; do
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

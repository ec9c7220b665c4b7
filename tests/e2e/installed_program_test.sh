#!/usr/bin/env bash
# The installed game started as a desktop menu starts it, from its desktop
# entry: the window titled Quorvel appears, carries the installed theme icon,
# has the window class the entry names (so a task bar pairs them), and closes
# on Alt+F4.
# Usage: installed_program_test.sh PREFIX APP_ID   (PREFIX: /usr for the package)
set -u
. "$(dirname "$0")/common.sh"

prefix=$1
id=$2
entry="$prefix/share/applications/$id.desktop"
[ -f "$entry" ] || fail "no desktop entry $entry"
key() { sed -n "s/^$1=//p" "$entry"; }

# The menu runs Exec through the session's PATH; this one holds only the
# prefix, so no other copy of the game can stand in for the installed one.
command=$(key Exec)
[ "$command" = quorvel ] || fail "Exec is '$command', expected the bare program name"
start_program env PATH="$prefix/bin:/bin" "$command"
[ "$(xdotool getwindowname "$window")" = "Quorvel" ] || fail "wrong title"
[ "$(readlink "/proc/$app_pid/exe")" = "$prefix/bin/quorvel" ] ||
    fail "the running program is $(readlink "/proc/$app_pid/exe"), not $prefix/bin/quorvel"

sizes=$(xprop -notype -id "$window" 32c _NET_WM_ICON |
        python3 "$e2e_dir/window_icon.py" "$prefix/share/icons/hicolor" "$id") ||
    fail "the window's icon is not the installed theme icon"
echo "window icon sizes matching the theme icons: $sizes"

class=$(key StartupWMClass)
xprop -id "$window" WM_CLASS | grep -q "\"$class\"" ||
    fail "window class $(xprop -id "$window" WM_CLASS) lacks the entry's StartupWMClass '$class'"

quit_with_alt_f4
echo "PASS"

#!/usr/bin/env bash
# The real program driven from outside, as a player would: the window, an
# arrow key, File > New by its shortcut, and Alt+F4.
set -u
. "$(dirname "$0")/common.sh"

start_program "$1"
[ "$(xdotool getwindowname "$window")" = "Quorvel" ] || fail "wrong title"

# The window can be mapped before its first paint: wait for the snake.
painted() {
    screenshot "$work/start.ppm"
    read -r t _ < <(pixels snake-rows "$work/start.ppm")
    [ "$t" -ge 0 ]
}
wait_until 50 painted || fail "no snake was painted"

# The canvas fills the client area below the menu bar: the texture reaches
# every edge of the frame.
top=$(pixels canvas-top "$work/start.ppm")
[ "$top" -gt 0 ] && [ "$top" -lt 60 ] || fail "no canvas under the menu bar (top $top)"
for box in "0 $top 4 $win_h" "$((win_w - 4)) $top $win_w $win_h" "0 $((win_h - 4)) $win_w $win_h"; do
    read -r x0 y0 x1 y1 <<<"$box"
    [ "$(pixels colours "$work/start.ppm" "$x0" "$y0" "$x1" "$y1")" -gt 12 ] || fail "no texture at the edge $box"
done

# The snake lies in one row of cells; the up arrow lifts its head out of it.
read -r snake_top snake_bottom < <(pixels snake-rows "$work/start.ppm")
[ "$snake_top" -ge 0 ] || fail "no snake on the screen"
lifted() {
    screenshot "$work/up.ppm"
    read -r t _ < <(pixels snake-rows "$work/up.ppm")
    [ "$t" -ge 0 ] && [ "$t" -lt "$snake_top" ]
}
press_until Up lifted || fail "the up arrow did not move the snake"

# Ctrl+N starts a new game in the same frame: the snake is back in its
# starting row and the title stays.
restarted() {
    screenshot "$work/new.ppm"
    read -r t b < <(pixels snake-rows "$work/new.ppm")
    [ "$t" -eq "$snake_top" ] && [ "$b" -eq "$snake_bottom" ]
}
press_until ctrl+n restarted || fail "Ctrl+N did not start a new game"
[ "$(xdotool getwindowname "$window")" = "Quorvel" ] || fail "Ctrl+N changed the title"

quit_with_alt_f4
echo "PASS"

#!/usr/bin/env bash
# A screenshot of the real program, checked by its pixels: the board laid
# out for the canvas's size with its black border, and the new game's snake
# of three dark-blue squares in row 25.
set -u
. "$(dirname "$0")/common.sh"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

launched=$(now_ms)
start_program "$1"

# The window can be mapped before its first paint: wait for the snake.
painted() {
    screenshot "$work/shot.ppm"
    shot=$(now_ms)
    read -r t _ < <(pixels snake-rows "$work/shot.ppm")
    [ "$t" -ge 0 ]
}
wait_until 50 painted || fail "no snake was painted"

# The canvas fills the frame below the menu bar.
top=$(pixels canvas-top "$work/shot.ppm")
[ "$top" -gt 0 ] && [ "$top" -lt 60 ] || fail "no canvas under the menu bar (top $top)"
canvas_w=$win_w
canvas_h=$((win_h - top))

# The largest whole cell at which 25 x 50 cells fit, the board centred.
cell=$((canvas_w / 25 < canvas_h / 50 ? canvas_w / 25 : canvas_h / 50))
[ "$cell" -gt 0 ] || fail "canvas $canvas_w x $canvas_h too small for the test"
board_w=$((25 * cell + 1))
board_h=$((50 * cell + 1))
board_x=$(((canvas_w - board_w) / 2))
board_y=$((top + (canvas_h - board_h) / 2))
echo "canvas $canvas_w x $canvas_h at y $top: cell $cell, board $board_w x $board_h at ($board_x, $board_y)"

# A crisp one-pixel black border, on the exact rectangle: one pixel off
# either way would find the grid or the texture.
off=$(pixels outline "$work/shot.ppm" "$board_x" "$board_y" "$board_w" "$board_h")
[ "$off" -eq 0 ] || fail "$off pixels of the board's border are not black"
for box in "$((board_x - 1)) $((board_y - 1)) $((board_w + 2)) $((board_h + 2))" \
           "$((board_x + 1)) $((board_y + 1)) $((board_w - 2)) $((board_h - 2))"; do
    read -r x y w h <<<"$box"
    [ "$(pixels outline "$work/shot.ppm" "$x" "$y" "$w" "$h")" -gt $((w + h)) ] || fail "black border also at $box"
done

# The snake starts with its head at column 15 and moves left every 300 ms,
# so the screenshot finds it at most one column further left per 300 ms
# since the program was launched.
column=$(pixels snake-column "$work/shot.ppm" "$board_x" "$board_y" "$cell" 25 3)
earliest=$((15 - (shot - launched) / 300))
echo "snake at columns $column to $((column + 2)) of row 25, $((shot - launched)) ms after launch"
[ "$column" -ge 0 ] || fail "no snake of three whole squares in row 25"
[ "$column" -le 15 ] && [ "$column" -ge "$earliest" ] || fail "snake at column $column, expected $earliest to 15"

echo "PASS"

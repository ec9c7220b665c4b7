#!/usr/bin/env bash
# A storm of input against the real program, as a restless player would give
# it: arrow and keypad keys, held keys, other keys, Ctrl+N, About... opened
# and closed through the menu, and resizes down to an empty canvas and up to
# the whole screen. Meant for the sanitizer build. Bounded in time (about a
# minute, STORM_SECONDS) and seeded (STORM_SEED) so that a failure can be
# replayed. Fails if the program dies, if any window but the frame and the
# About dialog shows (an assert dialog), if the game stops answering the
# arrows, if its peak memory grows by 10 MiB or more after the first ten
# seconds, or if it does not end cleanly on Alt+F4 with no sanitizer report.
#
#   storm_test.sh PROGRAM
set -u
. "$(dirname "$0")/common.sh"

duration=${STORM_SECONDS:-60}
seed=${STORM_SEED:-$(( $(date +%s) % 32768 ))}
RANDOM=$seed
kMaxGrowthKiB=$((10 * 1024))
kAboutTitle='About Quorvel...'

errors="$work/stderr"
# AddressSanitizer keeps freed blocks poisoned in a quarantine of up to 256 MiB
# before reusing them; filling it would look like growth of the peak memory
# (with 4 MiB the peak still creeps up by a dozen MiB a minute, against two in
# the plain build). One MiB keeps the blocks freed in the last few events
# poisoned, which is where a dangling pointer of an event handler shows.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}quarantine_size_mb=1"
start_program bash -c 'exec "$0" 2>"$1"' "$1" "$errors"
frame=$window

keys=0 held=0 keypad=0 new_games=0 resizes=0 abouts=0
hwm_start=0 hwm_early=0 hwm_end=0

# Peak resident memory of the program so far, in KiB.
vm_hwm() {
    awk '/^VmHWM:/ {print $2}' "/proc/$app_pid/status"
}

# Every failure shows what the program wrote, sanitizer reports included.
fail() {
    echo "FAIL: $*" >&2
    if [ -s "$errors" ]; then
        echo "--- the program's stderr ---" >&2
        cat "$errors" >&2
    fi
    exit 1
}

# The program lives and shows no window but the frame and the About dialog.
# Popup menus are let be: they are override-redirect windows of the frame's
# own menu bar, where a dialog never is.
check_health() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program died (after $keys keys, $resizes resizes)"
    local id info name
    for id in $(xdotool search --onlyvisible --maxdepth 1 --name ''); do
        [ "$id" = "$frame" ] || [ "$id" = "$root_window" ] && continue
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        grep -q 'Override Redirect State: yes' <<<"$info" && continue
        name=$(xdotool getwindowname "$id" 2>/dev/null)
        [ "$name" = "$kAboutTitle" ] && continue
        fail "an unexpected window appeared: \"$name\" (after $keys keys, $resizes resizes)"
    done
}

about_window() {
    xdotool search --onlyvisible --name "^${kAboutTitle//./\\.}\$" 2>/dev/null | head -n 1
}

menu_open() {
    local id
    for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
        xwininfo -id "$id" | grep -q 'Override Redirect State: yes' || continue
        xwininfo -id "$id" | grep -q 'Map State: IsViewable' && return 0
    done
    return 1
}

frame_size() {
    read -r _ _ w h < <(window_geometry "$frame")
    echo "$w $h"
}

# Keys go to the window under the pointer: keep it inside the frame.
point_at_frame() {
    read -r x y w h < <(window_geometry "$frame")
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
}

send_key() {
    xdotool key "$1"
    keys=$((keys + 1))
    case $1 in KP_*) keypad=$((keypad + 1)) ;; esac
}

# Mashing: a burst of one to eight keys from a list, 5 ms apart.
mash() {
    local burst=() key
    for _ in $(seq $((1 + RANDOM % 8))); do
        key=$(pick "$1")
        burst+=("$key")
        case $key in KP_*) keypad=$((keypad + 1)) ;; esac
    done
    xdotool key --delay 5 "${burst[@]}"
    keys=$((keys + ${#burst[@]}))
}

# Holds a key down long enough for the keyboard to repeat it.
hold_key() {
    xdotool keydown "$1"
    sleep "0.$((2 + RANDOM % 8))"
    xdotool keyup "$1"
    keys=$((keys + 1))
    held=$((held + 1))
}

resize() {
    xdotool windowsize "$frame" "$1" "$2"
    resizes=$((resizes + 1))
    point_at_frame
}

# A resize whose outcome is shown: the frame's size once it has settled.
resize_and_show() {
    local label=$1
    resize "$2" "$3"
    local last="" now
    settled() {
        now=$(frame_size)
        [ "$now" = "$last" ] && return 0
        last=$now
        return 1
    }
    wait_until 20 settled
    echo "  $label: asked for a frame of $2 x $3, got $now"
}

# File > About... by the keyboard: F10 opens the File menu with nothing
# chosen yet; two steps down (the separator is passed over) is About....
open_and_close_about() {
    local how=$1
    xdotool key F10
    wait_until 30 menu_open || fail "F10 did not open the File menu"
    xdotool key Down Down Return
    local dialog=""
    shown() {
        dialog=$(about_window)
        [ -n "$dialog" ]
    }
    wait_until 50 shown || fail "File > About... showed no \"$kAboutTitle\" dialog"
    abouts=$((abouts + 1))
    check_health
    # The frame can still be resized behind the modal dialog.
    resize $((200 + RANDOM % 600)) $((100 + RANDOM % 600))
    read -r dx dy dw dh < <(window_geometry "$dialog")
    if [ "$how" = escape ]; then
        xdotool mousemove $((dx + dw / 2)) $((dy + dh / 2)) key Escape
    else
        # OK sits at the bottom, centred, one border above the dialog's edge.
        xdotool mousemove $((dx + dw / 2)) $((dy + dh - 15)) click 1
    fi
    closed() { [ -z "$(about_window)" ]; }
    wait_until 50 closed || fail "the About dialog did not close on $how"
    point_at_frame
}

arrows=(Left Right Up Down KP_Left KP_Right KP_Up KP_Down)
# No F10 (it opens the menu, where a random Return could choose Exit), no
# Alt, and no lock keys (Num Lock would turn the keypad arrows into digits).
others=(a s d f q w z x n p space Return Tab Escape BackSpace Delete Insert Home End Prior Next
        F1 F2 F5 F9 F11 F12 KP_Home KP_End KP_Prior KP_Next KP_Begin KP_Insert KP_Delete KP_Enter
        KP_Add KP_Subtract KP_Multiply 1 5 9 shift+a ctrl+a ctrl+z shift+Left ctrl+Up Shift_L Control_L)
pick() {
    local -n list=$1
    echo "${list[RANDOM % ${#list[@]}]}"
}

read -r root_window screen_w screen_h < <(xwininfo -root | awk '/Window id:/ {id=$4} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print id, w, h}')
root_window=$((root_window))
read -r start_w start_h < <(frame_size)
screenshot "$work/start.ppm"
menu_h=$(pixels canvas-top "$work/start.ppm")
[ "$menu_h" -gt 0 ] || fail "no canvas under the menu bar"
read -r snake_top snake_bottom < <(pixels snake-rows "$work/start.ppm")
[ "$snake_top" -ge 0 ] || fail "no snake at the start"
hwm_start=$(vm_hwm)
echo "storm: ${duration} s, seed $seed, screen ${screen_w} x ${screen_h}, menu bar ${menu_h} px"

# The first seconds go through every kind of input once, so that the peak
# they need is reached before the growth is measured.
started=$SECONDS
xdotool windowmove "$frame" 0 0
point_at_frame
for key in "${arrows[@]}"; do send_key "$key"; check_health; done
hold_key Up
hold_key KP_Left
send_key "$(pick others)"
xdotool key ctrl+n
keys=$((keys + 1)) new_games=$((new_games + 1))
check_health
resize_and_show "a zero-height canvas" "$start_w" "$menu_h"
check_health
# X has no empty windows: one pixel is the narrowest frame it allows.
resize_and_show "a zero-width canvas" 1 "$start_h"
check_health
resize_and_show "a 1 x 1 canvas" 1 $((menu_h + 1))
check_health
# The most memory the game needs is for going from one large canvas to
# another (the old buffer and the new one), for steering and redrawing the
# largest, and for the About dialog over it.
resize_and_show "nearly the largest canvas" $((screen_w - 1)) $((screen_h - 1))
resize_and_show "the largest canvas" "$screen_w" "$screen_h"
check_health
for _ in 1 2 3; do
    mash arrows
    hold_key "$(pick arrows)"
    check_health
    resize $((screen_w / 2 + RANDOM % (screen_w / 2))) $((screen_h / 2 + RANDOM % (screen_h / 2)))
    mash arrows
    resize "$screen_w" "$screen_h"
    check_health
done
xdotool key ctrl+n
keys=$((keys + 1)) new_games=$((new_games + 1))
open_and_close_about escape
resize "$screen_w" "$screen_h"
mash arrows
open_and_close_about ok
check_health
resize_and_show "nearly the largest canvas" $((screen_w - 1)) $((screen_h - 1))
check_health
resize_and_show "back to the start" "$start_w" "$start_h"
check_health

while [ $((SECONDS - started)) -lt "$duration" ]; do
    if [ "$hwm_early" -eq 0 ] && [ $((SECONDS - started)) -ge 10 ]; then
        hwm_early=$(vm_hwm)
    fi
    roll=$((RANDOM % 100))
    if [ "$roll" -lt 40 ]; then
        mash arrows
    elif [ "$roll" -lt 58 ]; then
        mash others
    elif [ "$roll" -lt 63 ]; then
        if [ $((RANDOM % 2)) -eq 0 ]; then hold_key "$(pick arrows)"; else hold_key "$(pick others)"; fi
    elif [ "$roll" -lt 71 ]; then
        xdotool key ctrl+n
        keys=$((keys + 1)) new_games=$((new_games + 1))
    elif [ "$roll" -lt 98 ]; then
        case $((RANDOM % 8)) in
            0) resize "$((1 + RANDOM % screen_w))" "$menu_h" ;;
            1) resize 1 "$((1 + RANDOM % screen_h))" ;;
            2) resize 1 1 ;;
            3) resize "$screen_w" "$screen_h" ;;
            *) resize "$((1 + RANDOM % screen_w))" "$((1 + RANDOM % screen_h))" ;;
        esac
    elif [ $((SECONDS - started)) -lt $((duration - 5)) ]; then
        if [ $((abouts % 2)) -eq 0 ]; then open_and_close_about ok; else open_and_close_about escape; fi
    fi
    check_health
done
hwm_end=$(vm_hwm)
[ "$hwm_early" -gt 0 ] || hwm_early=$hwm_start

echo "storm: keys sent $keys (held $held, keypad $keypad, Ctrl+N $new_games), resizes $resizes, About... $abouts times"
echo "storm: VmHWM at the start $((hwm_start / 1024)) MiB, after ten seconds $((hwm_early / 1024)) MiB, at the end $((hwm_end / 1024)) MiB"

# The game still answers: back at its first size, a new game lies in the
# starting row, and an arrow, then a keypad arrow, moves the snake out of it.
resize_and_show "after the storm" "$start_w" "$start_h"
point_at_frame
new_game_in_start_row() {
    xdotool key ctrl+n
    restarted() {
        screenshot "$work/new.ppm"
        read -r t b < <(pixels snake-rows "$work/new.ppm")
        [ "$t" -eq "$snake_top" ] && [ "$b" -eq "$snake_bottom" ]
    }
    wait_until 30 restarted || fail "Ctrl+N did not start a new game after the storm"
}
lifted() {
    screenshot "$work/moved.ppm"
    read -r t _ < <(pixels snake-rows "$work/moved.ppm")
    [ "$t" -ge 0 ] && [ "$t" -lt "$snake_top" ]
}
lowered() {
    screenshot "$work/moved.ppm"
    read -r _ b < <(pixels snake-rows "$work/moved.ppm")
    [ "$b" -gt "$snake_bottom" ]
}
new_game_in_start_row
xdotool key Up
wait_until 20 lifted || fail "the up arrow did not move the snake after the storm"
new_game_in_start_row
xdotool key KP_Down
wait_until 20 lowered || fail "the keypad's down arrow did not move the snake after the storm"
check_health

growth=$((hwm_end - hwm_early))
[ "$growth" -lt "$kMaxGrowthKiB" ] || fail "peak memory grew by $((growth / 1024)) MiB after the first ten seconds"

xdotool key alt+F4
expect_exit_status 0
if grep -E 'ERROR: AddressSanitizer|runtime error|LeakSanitizer' "$errors" >/dev/null; then
    fail "a sanitizer report"
fi
if [ -s "$errors" ]; then
    echo "storm: no sanitizer report; the program's stderr held, by count:"
    grep -v '^$' "$errors" | sed -E 's/^\([^)]*\): ([^ ]*) \*\*: [0-9:.]*: /\1: /' | sort | uniq -c | sed 's/^ */  /'
fi
echo "PASS"

# Helpers for driving the real program under X from a test script.
# Needs DISPLAY, xdotool, xwininfo, xwd and ImageMagick's convert.

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
app_pid=""

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Polls a command until it succeeds: wait_until <tenths of a second> <command...>
wait_until() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Presses a key until a condition holds, a few times at most: the first
# press can come before the window has the keyboard focus.
# press_until <key> <command...>
press_until() {
    local key=$1
    shift
    for _ in 1 2 3; do
        xdotool key "$key"
        wait_until 15 "$@" && return 0
    done
    return 1
}

# Starts the program and sets app_pid and window (its visible frame).
start_program() {
    "$@" &
    app_pid=$!
    window=""
    find_window() {
        window=$(xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | head -n 1)
        [ -n "$window" ]
    }
    wait_until 100 find_window || fail "no window titled Quorvel appeared"
    # Keys go to the window under the pointer when there is no window manager.
    read -r win_x win_y win_w win_h < <(window_geometry "$window")
    xdotool mousemove $((win_x + win_w / 2)) $((win_y + win_h / 2))
}

window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                               /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# Saves the frame's pixels as a binary PPM: screenshot <file>
screenshot() {
    read -r win_x win_y win_w win_h < <(window_geometry "$window")
    xwd -root -silent | convert xwd:- -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$1"
}

program_ended() {
    ! kill -0 "$app_pid" 2>/dev/null
}

# Ends the program with Alt+F4, as a player would, and checks it exits with
# status 0. Pressed again if the first press came before the focus.
quit_with_alt_f4() {
    press_until alt+F4 program_ended || fail "Alt+F4 did not end the program"
    expect_exit_status 0
}

# Waits up to five seconds for the program to end and checks its status.
expect_exit_status() {
    local expected=$1
    wait_until 50 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end"
    wait "$app_pid"
    local status=$?
    app_pid=""
    [ "$status" -eq "$expected" ] || fail "exit status $status, expected $expected"
}

pixels() {
    python3 "$e2e_dir/pixels.py" "$@"
}

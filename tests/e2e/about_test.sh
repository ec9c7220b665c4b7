#!/usr/bin/env bash
# The About dialog of the real program: File > About... opens it, a click on
# each link reaches the desktop's default handler for the link's scheme
# exactly once and leaves the dialog open, and OK closes it.
set -u
. "$(dirname "$0")/common.sh"

# A desktop of our own: a stand-in browser as the default handler for http,
# a stand-in mail program for mailto, and a stand-in xdg-open first on the
# PATH. Each only writes down its name and what it was asked to open.
opened="$work/opened"
mkdir -p "$work/bin" "$work/data/applications" "$work/config" "$work/empty"
for name in browser mail xdg-open; do
    cat >"$work/bin/$name" <<EOS
#!/bin/sh
printf '%s %s %s\n' "$name" "\$#" "\$1" >>"$opened"
EOS
    chmod +x "$work/bin/$name"
done
for handler in "browser http" "mail mailto"; do
    read -r name scheme <<<"$handler"
    cat >"$work/data/applications/quorvel-test-$name.desktop" <<EOS
[Desktop Entry]
Type=Application
Name=Stand-in $name
Exec=$work/bin/$name %u
MimeType=x-scheme-handler/$scheme;
NoDisplay=true
EOS
done
cat >"$work/config/mimeapps.list" <<EOS
[Default Applications]
x-scheme-handler/http=quorvel-test-browser.desktop
x-scheme-handler/mailto=quorvel-test-mail.desktop
EOS
touch "$opened"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export XDG_DATA_DIRS="$work/empty" XDG_CONFIG_DIRS="$work/empty"
export PATH="$work/bin:$PATH"

start_program "$1"

# Without a window manager F10 opens the File menu with nothing chosen yet;
# two steps down (the separator is passed over) is About...
visible_windows() {
    xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l
}
before=$(visible_windows)
xdotool key F10
menu_open() {
    [ "$(visible_windows)" -gt "$before" ]
}
wait_until 50 menu_open || fail "F10 did not open the File menu"
xdotool key Down Down Return

dialog=""
find_dialog() {
    dialog=$(xdotool search --onlyvisible --name '^About Quorvel\.\.\.$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ]
}
wait_until 50 find_dialog || fail "no window titled 'About Quorvel...' appeared"

# Its geometry may take a moment to settle after it appears.
geometry=""
settled() {
    local now
    now=$(window_geometry "$dialog")
    [ "$now" = "$geometry" ] && return 0
    geometry=$now
    return 1
}
wait_until 30 settled || fail "the dialog kept changing its geometry"
read -r dlg_x dlg_y dlg_w dlg_h <<<"$geometry"

# Sized to its contents, not the 400 x 300 asked for, and centred on the
# frame (to a pixel: the halves may round apart).
[ "$dlg_w" -ne 400 ] || [ "$dlg_h" -ne 300 ] || fail "the dialog kept the size asked for"
off_x=$((2 * dlg_x + dlg_w - 2 * win_x - win_w))
off_y=$((2 * dlg_y + dlg_h - 2 * win_y - win_h))
[ "${off_x#-}" -le 2 ] && [ "${off_y#-}" -le 2 ] || fail "the dialog is not centred on the frame ($off_x, $off_y half pixels)"

# The links, top to bottom, found by their colour once both are drawn.
link_positions=()
find_links() {
    xwd -id "$dialog" -silent | convert xwd:- "$work/about.ppm" || return 1
    mapfile -t link_positions < <(python3 "$e2e_dir/links.py" "$work/about.ppm")
    [ ${#link_positions[@]} -eq 2 ]
}
wait_until 50 find_links || fail "expected two links in the dialog, found ${#link_positions[@]}"

# Which stand-in ran, with how many arguments, for each line naming the URL.
opened_with() {
    grep -F " $1" "$opened" | cut -d ' ' -f 1,2
}
expected_handlers=(browser mail)
urls=("http://quorvel.example.org/" "mailto:support@quorvel.example.org")
for i in 0 1; do
    read -r link_x link_y <<<"${link_positions[$i]}"
    xdotool mousemove $((dlg_x + link_x)) $((dlg_y + link_y)) click 1
    wait_until 50 grep -q -F " ${urls[$i]}" "$opened" || fail "a click on link $((i + 1)) opened nothing"
done

# A second launch of the same URL would come within moments of the first.
two_too_many() {
    [ "$(wc -l <"$opened")" -gt 2 ]
}
wait_until 10 two_too_many && fail "a URL was opened more than once: $(cat "$opened")"
for i in 0 1; do
    ran=$(opened_with "${urls[$i]}")
    # xdg-open would hand the URL on to the same default handler.
    case "$ran" in
        "${expected_handlers[$i]} 1" | "xdg-open 1") ;;
        *) fail "${urls[$i]} went to '$ran', expected the ${expected_handlers[$i]} with the URL as its one argument" ;;
    esac
done

xdotool search --onlyvisible --name '^About Quorvel\.\.\.$' >/dev/null || fail "a link click closed the dialog"

# OK sits at the bottom, centred, one border above the dialog's edge.
xdotool mousemove $((dlg_x + dlg_w / 2)) $((dlg_y + dlg_h - 15)) click 1
dialog_gone() {
    ! xdotool search --onlyvisible --name '^About Quorvel\.\.\.$' >/dev/null 2>&1
}
wait_until 50 dialog_gone || fail "OK did not close the dialog"

xdotool mousemove $((win_x + win_w / 2)) $((win_y + win_h / 2))
quit_with_alt_f4
echo "PASS"

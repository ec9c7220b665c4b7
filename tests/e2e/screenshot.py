"""Saves the game's window as a player first sees it, for the pictures in
docs/ (scripts/screenshot.sh): the game started on a display of its own,
of the given scale (GDK_SCALE), captured once the snake is painted; or the
Windows build (an .exe) under Wine, in a throwaway prefix set to the given
display scale (1, 1.25, 1.5, 1.75 or 2), on a display with a window manager.

    python3 tests/e2e/screenshot.py PROGRAM FILE.png [SCALE]
    python3 tests/e2e/screenshot.py quorvel.exe FILE.png [SCALE]
"""

import shutil
import sys
import tempfile

from driver import Display, Game, WinePrefix, windows_scale


def save_screenshot(program, path, scale=1):
    display = Display()
    game = None
    try:
        game = Game(display, [program], env={"GDK_SCALE": str(scale)})
        game.wait_for_snake()
        # No time stamps (PIL writes none), so that only a changed picture
        # changes the file.
        game.capture_window().save(path)
    finally:
        if game:
            game.stop()
        display.close()
        shutil.rmtree(display.workdir, ignore_errors=True)


def save_windows_screenshot(exe, path, scale=1):
    folder = tempfile.mkdtemp(prefix="quorvel-wine-")
    display = None
    game = None
    try:
        wine = WinePrefix(folder, scale=scale)
        display = Display(window_manager=True)
        wine.start_desktop(display)
        game = Game(display, ["wine", exe], env=wine.env)
        game.wait_for_snake()
        game.capture_window().save(path)
        wine.stop_server()
    finally:
        if game:
            game.stop()
        if display:
            display.close()
            shutil.rmtree(display.workdir, ignore_errors=True)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) in (3, 4) and sys.argv[1].endswith(".exe"):
        save_windows_screenshot(sys.argv[1], sys.argv[2], windows_scale(sys.argv[3]) if len(sys.argv) == 4 else 1)
        sys.exit()
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: screenshot.py PROGRAM FILE.png [SCALE]")
    save_screenshot(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 1)

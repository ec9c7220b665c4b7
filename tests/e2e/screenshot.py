"""Saves the game's window as a player first sees it, for the pictures in
docs/ (scripts/screenshot.sh): the game started on a display of its own,
of the given scale (GDK_SCALE), captured once the snake is painted.

    python3 tests/e2e/screenshot.py PROGRAM FILE.png [SCALE]
"""

import shutil
import sys

from driver import Display, Game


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


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: screenshot.py PROGRAM FILE.png [SCALE]")
    save_screenshot(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 1)

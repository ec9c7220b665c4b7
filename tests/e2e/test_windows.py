"""The Windows build under Wine, where it differs from the GTK one: the
window's icon comes from the icon resource in the .exe. The player's roads
that both builds share (the board, the timer, the keys, File > New, About
and its links, Exit, Alt+F4) are the other tests of this folder, run against
the .exe with --windows-program.

    python3 -m pytest tests/e2e/test_windows.py --windows-program build-windows/quorvel.exe
"""

import os
import runpy

from PIL import Image

import driver
import windows_files

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def drawn_icon(size):
    """The game's icon as resources/make_icon.py draws it, at one size."""
    make_icon = runpy.run_path(os.path.join(ROOT, "resources", "make_icon.py"))
    colours = dict(make_icon["PALETTE"])
    picture = Image.new("RGBA", (size, size))
    picture.putdata([(0, 0, 0, 0) if colours[key] is None else
                     tuple(bytes.fromhex(colours[key][1:])) + (255,)
                     for row in make_icon["draw"](size) for key in row])
    return picture


def test_the_window_shows_the_games_icon(windows_program, start_game):
    resource = windows_files.icon_group(windows_program)
    game = start_game()
    icons = driver.wait_until(game.window_icons, 10, "the window has no icon (_NET_WM_ICON)")
    for icon in icons:
        assert icon.size in resource, \
            "the window's %dx%d icon is not one of the .exe's icon sizes %s" % (icon.size + (sorted(resource),))
        assert driver.same_pixels(icon, drawn_icon(icon.width)), \
            "the window's %dx%d icon is not the game's icon" % icon.size
    print("window icon sizes:", " ".join("%dx%d" % i.size for i in icons))

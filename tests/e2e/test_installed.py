"""The installed game, started as a desktop menu starts it, from its desktop
entry: the window titled Quorvel appears at the game's size of 400 x 300 and
draws the board with the snake on its stone, carries the installed theme icon,
has the window class the entry names (so a task bar pairs them), and closes
on Alt+F4.

    python3 -m pytest tests/e2e/test_installed.py --prefix /usr
    python3 -m pytest tests/e2e/test_installed.py --root ROOT

With --root the game is the one installed in a Debian root (a chroot, as
scripts/package_test.sh makes one): it runs inside that root, on this
display, and the files are looked up under ROOT/usr.

Needs only python3, python3-pytest, python3-pil, xvfb, xdotool, x11-utils
and x11-apps besides the installed game.
"""

import configparser
import glob
import os

import pytest
from PIL import Image

import driver


@pytest.fixture
def entry(request):
    """The installed desktop entry whose Exec is the game: its id and keys."""
    root = request.config.getoption("--root")
    prefix = request.config.getoption("--prefix") or (root and os.path.join(root, "usr"))
    if not prefix:
        pytest.skip("the installed game's test needs --prefix or --root (or QUORVEL_PREFIX, QUORVEL_ROOT)")
    found = []
    for path in sorted(glob.glob(os.path.join(prefix, "share", "applications", "*.desktop"))):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(path)
        if parser.get("Desktop Entry", "Exec", fallback="").split()[:1] == ["quorvel"]:
            found.append((os.path.basename(path)[:-len(".desktop")], dict(parser["Desktop Entry"])))
    assert len(found) == 1, "expected one desktop entry under %s that starts quorvel, found %s" \
        % (prefix, [i for i, _ in found])
    app_id, keys = found[0]
    return root, prefix, app_id, keys


def test_the_installed_game_starts_from_its_menu_entry(start_game, entry):
    root, prefix, app_id, keys = entry
    assert keys["Exec"] == "quorvel", "the menu entry runs %r, not the bare program name" % keys["Exec"]
    # The menu runs Exec through the session's PATH; this one holds only the
    # prefix's program folders, so no other copy of the game can stand in.
    inside = "/usr" if root else prefix
    path = os.pathsep.join(os.path.join(inside, d) for d in ("bin", "games")) + os.pathsep + "/bin"
    command = ["env", "PATH=" + path, "quorvel"]
    game = start_game(command=["chroot", root] + command if root else command)
    assert game.title() == "Quorvel", "the installed game's window is not titled Quorvel"
    installed = [os.path.realpath(os.path.join(prefix, d, "quorvel")) for d in ("bin", "games")]
    assert os.path.realpath(game.executable()) in installed, \
        "the menu started %s, not the installed game" % game.executable()

    # With no window manager the X window is the frame itself; its size may
    # come a moment after it is mapped.
    def size():
        geometry = game.geometry()
        return geometry and (geometry.width, geometry.height)

    driver.wait_until(lambda: size() == (400, 300), 10,
                      lambda: "the installed game's window is %s, not 400x300" % (size(),))
    # The board's grid and the snake on it, read off the window's pixels.
    game.wait_for_snake()
    missing = game.texture_reaches_the_edges()
    assert missing is None, "the installed game's stone canvas does not reach the window's %s edge" % missing

    icons = game.window_icons()
    assert icons, "the installed game's window has no icon"
    theme = os.path.join(prefix, "share", "icons", "hicolor")
    for icon in icons:
        path = os.path.join(theme, "%dx%d" % icon.size, "apps", app_id + ".png")
        assert os.path.isfile(path), "no installed theme icon for the window's %dx%d picture" % icon.size
        assert driver.same_pixels(icon, Image.open(path)), \
            "the window's %dx%d icon is not the installed theme icon %s" % (icon.size + (path,))
    print("window icon sizes matching the theme icons:", " ".join("%dx%d" % i.size for i in icons))

    window_class = game.window_class()
    assert '"%s"' % keys.get("StartupWMClass") in window_class, \
        "the window's class (%s) lacks the entry's StartupWMClass %r, so a task bar would not pair them" \
        % (window_class.strip(), keys.get("StartupWMClass"))

    game.quit_with_alt_f4()

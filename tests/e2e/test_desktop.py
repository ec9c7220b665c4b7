"""The game on the desktops people run it on: X window managers that place
windows themselves (openbox, KWin) and a Wayland compositor (weston,
headless).

    python3 -m pytest tests/e2e/test_desktop.py
"""

import glob
import os
import re
import shutil
import subprocess
import tempfile

import pytest
from PIL import Image, ImageChops

import driver

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def desktop_id():
    """The id of the desktop entry the project ships: its file name."""
    entries = glob.glob(os.path.join(ROOT, "data", "*.desktop"))
    assert len(entries) == 1, "expected one desktop entry in data/, found %s" % entries
    return os.path.basename(entries[0])[:-len(".desktop")]


def frame_extents(display, window):
    """The window manager's decorations around a window: left, right, top, bottom."""
    def extents():
        out = display.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], check=False)
        numbers = re.findall(r"\d+", out.partition("=")[2])
        return tuple(int(n) for n in numbers) if len(numbers) == 4 else None

    return driver.wait_until(extents, 5, "the window manager did not decorate the window")


# openbox tells a window its frame before it is shown, when asked; KWin only
# once it is shown.
@pytest.mark.parametrize("window_manager", ["openbox", "kwin"])
def test_the_window_opens_at_its_size_centred_under_a_window_manager(start_game, window_manager):
    game = start_game(window_manager=window_manager, screen=(1280, 1024))
    screen_w, screen_h = game.display.size

    def outer():
        """The window with the window manager's frame: x, y, width, height."""
        left, right, top, bottom = frame_extents(game.display, game.window)
        g = game.geometry()
        return (g.x - left, g.y - top, g.width + left + right, g.height + top + bottom)

    def centre(box):
        return (box[0] + box[2] / 2, box[1] + box[3] / 2)

    # The window manager's frame and the placement may come a moment after
    # the window appears.
    try:
        driver.wait_until(lambda: outer()[2:] == (400, 300) and
                          all(abs(c - s / 2) <= 1 for c, s in zip(centre(outer()), (screen_w, screen_h))),
                          10, "")
    except AssertionError:
        box = outer()
        assert box[2:] == (400, 300), \
            "under %s the window with its frame is %dx%d, not 400x300" % ((window_manager,) + box[2:])
        raise AssertionError("under %s the window with its frame is centred at %s, not in the middle of the "
                             "%dx%d screen (window with frame at %s)"
                             % (window_manager, centre(box), screen_w, screen_h, box)) from None


@pytest.mark.parametrize("window_manager", ["openbox", "kwin"])
@pytest.mark.parametrize("key", ["Return", "space"])
def test_return_and_space_close_about_under_a_window_manager(start_game, key, window_manager, request):
    if request.config.getoption("--windows-program") and window_manager != "openbox":
        pytest.skip("under Wine the game runs under openbox alone")
    game = start_game(window_manager=window_manager)
    # Opened from the keyboard, it has the keys as it comes up: the window
    # manager gives them to it, not to the game's window or its own.
    about = game.open_about()
    # OK has the dialog's focus, so that either key presses it.
    about.close_with_key(key)
    assert game.is_running(), "closing About ended the game"


@pytest.mark.parametrize("window_manager", ["openbox", "kwin"])
def test_a_window_manager_leaves_nothing_running_once_its_display_is_closed(start_game, window_manager, request):
    # What runs on joins the next display given the same number: a KWin
    # started again by the desktop's crash handler ran the next test's
    # display instead of its openbox.
    if request.config.getoption("--windows-program") and window_manager != "openbox":
        pytest.skip("under Wine the game runs under openbox alone")
    game = start_game(window_manager=window_manager)
    game.stop()
    game.display.close()
    left = game.display.window_manager_processes()
    assert not left, "%s left processes running once its display was closed: %s" % (
        window_manager, ", ".join("%d (%s)" % (pid, os.readlink("/proc/%d/exe" % pid)) for pid in left))


def test_a_click_on_the_board_brings_the_keys_back_after_another_window_took_them(start_game):
    game = start_game(window_manager=True)
    game.wait_for_snake()
    game.wait_for_keyboard()
    # Another program's window comes up and the window manager gives it the
    # keyboard, as it does a new window.
    other = subprocess.Popen(["xlogo", "-geometry", "100x100+0+0"], env=game.display.env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        logo = driver.wait_until(lambda: (game.display.find_windows("xlogo") or [None])[0], 10,
                                 "the other window did not appear")
        game.display.wait_for_keyboard(logo, "the other window")
        # One click on the board, then one arrow.
        x, y = game.geometry().centre
        game.display.xdotool("mousemove", x, y, "click", 1)
        game.steer("Up", "up")
    finally:
        driver.stop_process(other)


# The hints a frame gives every window manager of what it may offer
# (_MOTIF_WM_HINTS: flags, functions, decorations); with the ALL bit the
# others name what is left out.
MWM_FUNCTIONS = {"resize": 2, "move": 4, "minimise": 8, "maximise": 16, "close": 32}
MWM_DECORATIONS = {"border": 2, "resize handles": 4, "title": 8, "window menu": 16, "minimise": 32, "maximise": 64}


def motif_hints(display, window):
    """The functions and the decorations the window offers, by name."""
    def read():
        out = display.run(["xprop", "-id", str(window), "_MOTIF_WM_HINTS"], check=False)
        values = [int(v, 0) for v in re.findall(r"0x[0-9a-f]+|\d+", out.partition("=")[2])]
        return values if len(values) >= 3 else None

    flags, functions, decorations = driver.wait_until(read, 5, "the frame set no _MOTIF_WM_HINTS")[:3]

    def named(field, bits, given):
        if not flags & field:
            return set(bits)
        return {name for name, bit in bits.items() if bool(given & bit) != bool(given & 1)}

    return named(1, MWM_FUNCTIONS, functions), named(2, MWM_DECORATIONS, decorations)


def test_the_frame_offers_no_minimise_or_maximise_to_the_window_manager(start_game):
    game = start_game(window_manager=True)
    game.wait_for_snake()
    functions, decorations = motif_hints(game.display, game.window)
    print("functions: %s; decorations: %s" % (sorted(functions), sorted(decorations)))
    for offered, kind in ((functions, "functions"), (decorations, "decorations")):
        extra = offered & {"minimise", "maximise"}
        assert not extra, "the frame offers the window manager %s among its %s" % (" and ".join(sorted(extra)), kind)
    missing = {"close", "resize", "move"} - functions
    assert not missing, "the frame does not let the window manager %s it" % " or ".join(sorted(missing))
    missing = {"title", "border", "resize handles"} - decorations
    assert not missing, "the frame asks for no %s" % " or ".join(sorted(missing))


# Weston's ground, where nothing else is drawn: pure green, which the
# window's shadow only darkens and no pixel of the window has.
WESTON_INI = """[core]
idle-time=0
[shell]
background-color=0xff00ff00
panel-position=none
"""


class Weston:
    """A headless Wayland compositor on a socket of its own, at an output
    scale, drawing its output in memory so that it can be captured. GTK draws
    the title bars there, with their shadows, as under GNOME."""

    def __init__(self, workdir, scale=1):
        if not shutil.which("weston"):
            pytest.fail("weston is not installed (scripts/deps.sh installs it)")
        self.workdir = workdir
        self.runtime = tempfile.mkdtemp(prefix="quorvel-wayland-")
        os.chmod(self.runtime, 0o700)
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as f:
            f.write(WESTON_INI)
        socket = "quorvel-test"
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env["XDG_RUNTIME_DIR"] = self.runtime
        self._log = open(os.path.join(workdir, "weston.log"), "wb")
        # --debug offers the screenshooter; pixman draws the output in memory,
        # 1024 x 768 logical pixels at any scale.
        self._server = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--config=" + config,
             "--socket=" + socket, "--scale=%d" % scale, "--width=1024", "--height=768"],
            env=self.env, stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log)
        driver.wait_until(lambda: os.path.exists(os.path.join(self.runtime, socket)) or self._server.poll() is not None,
                          10, "weston did not start")
        assert self._server.poll() is None, "weston ended at once: see %s/weston.log" % workdir
        self.env.update(WAYLAND_DISPLAY=socket, GDK_BACKEND="wayland")

    def screenshot(self):
        """The whole output, in device pixels."""
        folder = tempfile.mkdtemp(dir=self.runtime)
        subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env, check=True, timeout=20,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        shots = glob.glob(os.path.join(folder, "*.png"))
        assert len(shots) == 1, "weston-screenshooter wrote %s" % shots
        return Image.open(shots[0]).convert("RGB")

    def close(self):
        driver.stop_process(self._server)
        self._log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


@pytest.fixture
def weston_at(workdir):
    """Starts a Weston at the scale given; each is stopped after the test."""
    started = []

    def start(scale=1):
        started.append(Weston(workdir, scale))
        return started[-1]

    yield start
    for compositor in started:
        compositor.close()


class WaylandGame:
    """The program on a Wayland compositor, its requests to the compositor
    traced (WAYLAND_DEBUG) so that what it asks for can be read."""

    def __init__(self, program, env, workdir):
        self.trace_path = os.path.join(workdir, "wayland.trace")
        with open(self.trace_path, "wb") as trace:
            self.process = subprocess.Popen([program], env=dict(env, WAYLAND_DEBUG="client"),
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=trace)

    def requests(self, pattern):
        """Every match of the pattern in what the program has sent so far."""
        with open(self.trace_path, errors="replace") as f:
            found = re.findall(pattern, f.read())
        assert self.process.poll() is None, "the game ended on Wayland (status %d)" % self.process.returncode
        return found

    def close(self):
        self.process.kill()
        self.process.wait()


@pytest.fixture
def wayland_game(program, workdir):
    started = []

    def start(env):
        started.append(WaylandGame(program, env, workdir))
        return started[-1]

    yield start
    for game in started:
        game.close()


def window_on(shot):
    """The box (x0, y0, x1, y1) of what is not the compositor's green ground
    nor the shadow over it: the window as the player sees it."""
    r, g, b = shot.split()
    # Red or blue anywhere: the ground and its shadow have none.
    box = ImageChops.lighter(r, b).point(lambda v: 255 if v > 16 else 0).getbbox()
    assert box, "no window on the screen"
    return box


def canvas_in(shot, window):
    """The canvas: the window's rows below its last row of one colour, which
    is the menu bar's lower edge (the stone texture has no such row)."""
    x0, y0, x1, y1 = window
    pixels = shot.load()
    for y in range(y1 - 1, y0 - 1, -1):
        if len({pixels[x, y] for x in range(x0, x1)}) == 1:
            return shot.crop((x0, y + 1, x1, y1))
    raise AssertionError("no menu bar above the canvas in the window %s" % (window,))


@pytest.mark.parametrize("scale", [1, 2])
def test_on_wayland_the_window_is_the_games_size_with_its_title_bar(weston_at, wayland_game, workdir, scale):
    # Where GTK draws the title bar itself (GNOME, weston), the window the
    # compositor is told of, and the player sees, is the game's 400 x 300,
    # title bar included, in logical pixels; its invisible shadow is no part
    # of it.
    compositor = weston_at(scale)
    game = wayland_game(compositor.env)
    pattern = r"set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\)"
    driver.wait_until(lambda: game.requests(pattern), 20, "the game set no geometry on its Wayland window")

    def board_shown():
        shot = compositor.screenshot()
        canvas = canvas_in(shot, window_on(shot))
        return (shot, canvas) if driver.Picture(canvas, 0).board else None

    shot, canvas = driver.wait_until(board_shown, 20, "the game's board did not appear on Weston's screen")
    shot.save(os.path.join(workdir, "weston-scale-%d.png" % scale))
    geometry = tuple(int(v) for v in game.requests(pattern)[-1])
    window = window_on(shot)
    seen = (window[2] - window[0], window[3] - window[1])
    print("scale %d: geometry %s; on the screen %s; canvas %s device pixels"
          % (scale, geometry, seen, canvas.size))
    assert geometry[2:] == (400, 300), \
        "the window tells the compositor it is %dx%d, not 400x300 (at output scale %d)" % (geometry[2:] + (scale,))
    assert seen == (400 * scale, 300 * scale), \
        "the window shows as %dx%d device pixels at scale %d, not %dx%d" % (seen + (scale, 400 * scale, 300 * scale))

    # The canvas fills the window below its menu bar, and the board is laid
    # out on it as on X11 at the same scale: the board's border where the
    # layout of the canvas's logical size puts it.
    width, height = canvas.width // scale, canvas.height // scale
    assert width == 400, "the canvas is %d logical pixels wide, not the window's 400" % width
    board = driver.laid_out_board(width, height)
    print("canvas %dx%d logical pixels: %r" % (width, height, board))
    assert board.cell >= 4, "the board's cells are %d pixels, as in a window too small" % board.cell
    x, y, w, h = (scale * v for v in board.outline)
    off = driver.Picture(canvas, 0).outline_pixels_not_in((x, y, w, h), {driver.BLACK, driver.FOOD, driver.SNAKE})
    assert off == 0, "%d pixels of the board's border are not where the layout of a %dx%d canvas puts it" \
        % (off, width, height)


def test_on_wayland_the_window_names_the_desktop_entry(weston_at, wayland_game):
    # The compositor pairs a window with its desktop entry by the app_id.
    game = wayland_game(weston_at().env)
    found = driver.wait_until(lambda: game.requests(r'set_app_id\("([^"]*)"\)'), 20,
                              "the game set no app_id on its Wayland window")
    assert found == [desktop_id()], \
        "the window's app_id is %s, not the desktop entry's id %r" % (found, desktop_id())

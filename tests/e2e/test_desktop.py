"""The game on the desktops people run it on: a window manager that places
windows itself (openbox) and a Wayland compositor (weston, headless).

    python3 -m pytest tests/e2e/test_desktop.py
"""

import glob
import os
import re
import shutil
import subprocess
import tempfile

import pytest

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


def test_the_window_opens_centred_under_a_window_manager_that_places_windows(start_game):
    game = start_game(window_manager=True, screen=(1280, 1024))
    left, right, top, bottom = frame_extents(game.display, game.window)
    screen_w, screen_h = game.display.size

    def outer_centre():
        g = game.geometry()
        return ((g.x - left + g.x + g.width + right) / 2, (g.y - top + g.y + g.height + bottom) / 2)

    # Placement may come a moment after the window appears.
    try:
        driver.wait_until(lambda: all(abs(c - s / 2) <= 1 for c, s in zip(outer_centre(), (screen_w, screen_h))),
                          5, "")
    except AssertionError:
        g = game.geometry()
        raise AssertionError("the window with its frame is centred at %s, not in the middle of the "
                             "%dx%d screen (window %s)" % (outer_centre(), screen_w, screen_h, g)) from None


@pytest.mark.parametrize("key", ["Return", "space"])
def test_return_and_space_close_about_under_a_window_manager(start_game, key):
    game = start_game(window_manager=True)
    about = game.open_about()
    # OK has the dialog's focus, so that either key presses it.
    about.close_with_key(key)
    assert game.is_running(), "closing About ended the game"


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


@pytest.fixture
def weston(workdir):
    """A headless Wayland compositor on a socket of its own."""
    if not shutil.which("weston"):
        pytest.fail("weston is not installed (scripts/deps.sh installs it)")
    runtime = tempfile.mkdtemp(prefix="quorvel-wayland-")
    os.chmod(runtime, 0o700)
    socket = "quorvel-test"
    log = open(os.path.join(workdir, "weston.log"), "wb")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["XDG_RUNTIME_DIR"] = runtime
    server = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=" + socket,
                               "--idle-time=0"],
                              env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    try:
        driver.wait_until(lambda: os.path.exists(os.path.join(runtime, socket)) or server.poll() is not None,
                          10, "weston did not start")
        assert server.poll() is None, "weston ended at once: see %s/weston.log" % workdir
        env.update(WAYLAND_DISPLAY=socket, GDK_BACKEND="wayland")
        yield env
    finally:
        driver.stop_process(server)
        log.close()
        shutil.rmtree(runtime, ignore_errors=True)


def test_on_wayland_the_window_names_the_desktop_entry(program, weston, workdir):
    # The compositor pairs a window with its desktop entry by the app_id.
    env = dict(weston, WAYLAND_DEBUG="client")
    trace_path = os.path.join(workdir, "wayland.trace")
    with open(trace_path, "wb") as trace:
        game = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=trace)
    try:
        def app_ids():
            with open(trace_path, errors="replace") as f:
                found = re.findall(r'set_app_id\("([^"]*)"\)', f.read())
            assert game.poll() is None, "the game ended on Wayland (status %d)" % game.returncode
            return found

        found = driver.wait_until(app_ids, 20, "the game set no app_id on its Wayland window")
    finally:
        game.kill()
        game.wait()
    assert found == [desktop_id()], \
        "the window's app_id is %s, not the desktop entry's id %r" % (found, desktop_id())

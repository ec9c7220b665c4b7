"""Fixtures of the end-to-end tests: a private X display and the program on
it, handed to each test as a driver (see driver.py).

The program comes from --program or QUORVEL_PROGRAM (build/quorvel if
neither is given); the installed game from --prefix or --root (see
test_installed.py).

--windows-program quorvel.exe runs the same tests against the Windows build,
under Wine (one throwaway Wine prefix for the whole run) and a window manager
(openbox: without one Wine draws no frame and cannot activate a window). Each
game starts on a Wine server of its own, once Wine's desktop process runs on
the test's display (WinePrefix.start_desktop in driver.py).
What is not for the Windows build is skipped then, each for the reason in
NOT_ON_WINDOWS; test_windows*.py need the Windows build.

--windows-scale 1.5 (or 150%) runs them on a Windows display of that scale:
1, 1.25, 1.5, 1.75 or 2. A test that needs another scale asks start_game for it
(start_game(scale=2)); each scale has a Wine prefix of its own, made once in
the run (the wine_at fixture).
"""

import os
import re
import shutil
import tempfile

import pytest

import driver

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# A failed assertion of GTK or of the libraries under it, as GLib logs it:
# "(org.example.Quorvel:1592): Gtk-CRITICAL **: 02:26:52.841: ...".
TOOLKIT_CRITICAL = re.compile(r"^.*\b[A-Za-z]+(?:-[A-Za-z]+)*-CRITICAL \*\*.*$", re.MULTILINE)


def pytest_addoption(parser):
    parser.addoption("--program", default=os.environ.get("QUORVEL_PROGRAM"),
                     help="the game to test (default: $QUORVEL_PROGRAM, else build/quorvel)")
    parser.addoption("--prefix", default=os.environ.get("QUORVEL_PREFIX"),
                     help="where the game is installed, for test_installed.py (e.g. /usr)")
    parser.addoption("--root", default=os.environ.get("QUORVEL_ROOT"),
                     help="a Debian root where the package is installed, for test_installed.py: "
                          "the game runs inside it (chroot), and --prefix defaults to ROOT/usr")
    parser.addoption("--windows-program", default=os.environ.get("QUORVEL_WINDOWS_PROGRAM"),
                     help="the Windows build (quorvel.exe) to test under Wine instead of the program")
    parser.addoption("--windows-scale", type=driver.windows_scale,
                     default=driver.windows_scale(os.environ.get("QUORVEL_WINDOWS_SCALE", "1")),
                     help="the Windows display scale to run the Windows build at: 1, 1.25, 1.5, 1.75 or 2 "
                          "(or 100%%, 125%%, ..., 200%%; default: $QUORVEL_WINDOWS_SCALE, else 1)")
    parser.addoption("--keep-pictures", action="store_true",
                     help="keep each test's folder (its last picture, the program's output)")


# What is not run against the Windows build, and why.
NOT_ON_WINDOWS = {
    "test_scale.py": "about GTK alone: the display's scale is set through GDK_SCALE, which only GTK reads",
    "test_installed.py": "about the Linux build, installed in a Linux folder tree",
    "test_desktop.py::test_on_wayland_the_window_names_the_desktop_entry":
        "about GTK alone: Wayland and its app_id are GTK's; Wine draws through X",
    "test_desktop.py::test_on_wayland_the_window_is_the_games_size_with_its_title_bar":
        "about GTK alone: the title bar with its shadow is GTK's on Wayland; Wine draws through X",
    "test_desktop.py::test_the_window_opens_at_its_size_centred_under_a_window_manager":
        "about X window managers: Windows centres the frame it draws itself, and under Wine openbox's "
        "frame is not that one (its centre came 2 px lower)",
    "test_storm.py": "its faults are the memory errors and leaks that only the sanitizer build catches",
    "test_program.py::test_a_frame_narrower_than_its_menu_bar_keeps_its_width_and_the_menu_bar_is_cut_off":
        "about GTK without a window manager: Windows holds a frame to its smallest width (SM_CXMINTRACK), "
        "as Wine 10 does (asked for 10 px, the frame stayed 111 px wide)",
}


def pytest_collection_modifyitems(config, items):
    if not config.getoption("--windows-program"):
        return
    for item in items:
        name = os.path.basename(item.nodeid.split("::")[0])
        reason = NOT_ON_WINDOWS.get(name) or NOT_ON_WINDOWS.get(name + "::" + item.name.split("[")[0])
        if reason:
            item.add_marker(pytest.mark.skip(reason="not on Windows: " + reason))


def windows_program_path(config):
    path = config.getoption("--windows-program")
    return os.path.abspath(path) if path else None


@pytest.fixture
def windows_program(request):
    """The Windows build, for the tests about it alone."""
    path = windows_program_path(request.config)
    if not path:
        pytest.fail("no Windows build to test (give --windows-program build-windows/quorvel.exe)")
    if not os.path.isfile(path):
        pytest.fail("no Windows build at %s" % path)
    return path


@pytest.fixture(scope="session")
def wine_at():
    """The run's Wine prefix at a display scale: wine_at(2) is the prefix
    at 200%, made on first use (a first start of Wine takes its time) and
    removed after the run."""
    prefixes = {}
    folders = []

    def prefix_at(scale):
        scale = driver.windows_scale(scale)
        if scale not in prefixes:
            folders.append(tempfile.mkdtemp(prefix="quorvel-wine-"))
            prefixes[scale] = driver.WinePrefix(folders[-1], scale=scale)
        return prefixes[scale]

    try:
        yield prefix_at
        for prefix in prefixes.values():
            prefix.stop_server()
    finally:
        for folder in folders:
            shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def wine(wine_at, request):
    """The run's Wine prefix at the scale of --windows-scale."""
    return wine_at(request.config.getoption("--windows-scale"))


@pytest.fixture
def program(request):
    if windows_program_path(request.config):
        return request.getfixturevalue("windows_program")
    path = request.config.getoption("--program") or os.path.join(ROOT, "build", "quorvel")
    path = os.path.abspath(path)
    if not os.access(path, os.X_OK):
        pytest.fail("no program to test at %s (give --program or QUORVEL_PROGRAM)" % path)
    return path


@pytest.fixture
def workdir(request):
    folder = tempfile.mkdtemp(prefix="quorvel-e2e-")
    yield folder
    failed = getattr(request.node, "failed", False)
    if failed or request.config.getoption("--keep-pictures"):
        print("\nthe test's folder (pictures, the program's output): %s" % folder)
    else:
        shutil.rmtree(folder, ignore_errors=True)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when == "call" and report.failed:
        item.failed = True


@pytest.fixture
def start_game(workdir, request):
    """Starts the game on a display of its own and returns the driver:

        start_game(env={"GDK_SCALE": "2"}, screen=(1920, 1080),
                   window_manager=True, command=[...], scale=1.5)

    env adds to the program's environment; command replaces the program.
    With --windows-program the program runs under Wine, always under a
    window manager, at the display scale given (else --windows-scale's), in
    the prefix of that scale; the GTK program takes a whole scale as
    GDK_SCALE, and a test that asks it for another is skipped. The driver's
    scale says which it runs at. Everything started is ended after the test,
    which then fails if a game's stderr holds a critical of the toolkit."""
    started = []
    on_windows = bool(windows_program_path(request.config))

    def start(env=None, screen=(1280, 1024), window_manager=False, command=None, scale=None):
        wine = None
        if on_windows:
            wine = request.getfixturevalue("wine_at")(
                scale if scale is not None else request.config.getoption("--windows-scale"))
            scale = wine.scale
        elif scale is not None:
            if scale != int(scale):
                pytest.skip("GTK under X takes whole display scales only, not %g" % scale)
            env = dict(env or {}, GDK_SCALE=str(int(scale)))
        if wine:
            window_manager = True
            env = dict(wine.env, **(env or {}))
        display = driver.Display(size=screen, window_manager=window_manager, workdir=workdir)
        started.append(display)
        if wine:
            # Each game on a server of its own, whose desktop runs on the
            # game's display before the game starts.
            wine.start_desktop(display, env=env, workdir=workdir)
        command = command or ([request.getfixturevalue("program")] if not wine
                              else ["wine", request.getfixturevalue("program")])
        game = (driver.WineGame if wine else driver.Game)(display, command, env=env, workdir=workdir)
        game.scale = scale if scale is not None else float((env or {}).get("GDK_SCALE", 1))
        game.wine = wine
        started.append(game)
        return game

    yield start
    criticals = []
    for thing in reversed(started):
        if isinstance(thing, driver.Game):
            if getattr(request.node, "failed", False):
                try:
                    thing.capture_window().save(os.path.join(workdir, "last.png"))
                except Exception:  # the window may be gone; the failure says why
                    pass
            thing.stop()
            if thing.wine:
                thing.wine.stop_server()
            criticals += TOOLKIT_CRITICAL.findall(thing.stderr())
        else:
            thing.close()
    if criticals:
        pytest.fail("the game's stderr holds %d critical(s) of the toolkit, the first: %s"
                    % (len(criticals), criticals[0].strip()), pytrace=False)


@pytest.fixture
def game(start_game):
    """The game as a player finds it on start-up, on a 1280 x 1024 screen."""
    return start_game()

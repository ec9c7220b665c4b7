"""Fixtures of the end-to-end tests: a private X display and the program on
it, handed to each test as a driver (see driver.py).

The program comes from --program or QUORVEL_PROGRAM (build/quorvel if
neither is given); the installed game from --prefix (see test_installed.py).
"""

import os
import shutil
import tempfile

import pytest

import driver

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def pytest_addoption(parser):
    parser.addoption("--program", default=os.environ.get("QUORVEL_PROGRAM"),
                     help="the game to test (default: $QUORVEL_PROGRAM, else build/quorvel)")
    parser.addoption("--prefix", default=os.environ.get("QUORVEL_PREFIX"),
                     help="where the game is installed, for test_installed.py (e.g. /usr)")
    parser.addoption("--keep-pictures", action="store_true",
                     help="keep each test's folder (its last picture, the program's output)")


@pytest.fixture
def program(request):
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
                   window_manager=True, command=[...])

    env adds to the program's environment; command replaces the program.
    Everything started is ended after the test."""
    started = []

    def start(env=None, screen=(1280, 1024), window_manager=False, command=None):
        display = driver.Display(size=screen, window_manager=window_manager, workdir=workdir)
        started.append(display)
        command = command or [request.getfixturevalue("program")]
        game = driver.Game(display, command, env=env, workdir=workdir)
        started.append(game)
        return game

    yield start
    for thing in reversed(started):
        if isinstance(thing, driver.Game):
            if getattr(request.node, "failed", False):
                try:
                    thing.capture_window().save(os.path.join(workdir, "last.png"))
                except Exception:  # the window may be gone; the failure says why
                    pass
            thing.stop()
        else:
            thing.close()


@pytest.fixture
def game(start_game):
    """The game as a player finds it on start-up, on a 1280 x 1024 screen."""
    return start_game()

"""A storm of input against the real program, as a restless player would
give it: arrow and keypad keys, held keys, other keys, Ctrl+N, About...
opened and closed through the menu, and resizes down to an empty canvas and
up to the whole screen. Meant for the sanitizer build, where the memory
errors and leaks it may provoke are caught.

Bounded in time (QUORVEL_STORM_SECONDS, a minute by default) and seeded
(QUORVEL_STORM_SEED, else from the clock); the seed is printed, and a
failure prints the command that replays the same storm.

Fails if the program dies, if any window but the frame and the About dialog
shows (an assert dialog), if the game stops answering the arrows, if its
peak memory grows by 10 MiB or more after the first ten seconds, or if it
does not end cleanly on Alt+F4 with no sanitizer report.
"""

import os
import random
import re
import shlex
import sys
import time
from collections import Counter

import pytest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MAX_GROWTH_KIB = 10 * 1024
ARROWS = ["Left", "Right", "Up", "Down", "KP_Left", "KP_Right", "KP_Up", "KP_Down"]
# No F10 (it opens the menu, where a random Return could choose Exit), no
# Alt, and no lock keys (Num Lock would turn the keypad arrows into digits).
OTHERS = ["a", "s", "d", "f", "q", "w", "z", "x", "n", "p", "space", "Return", "Tab", "Escape",
          "BackSpace", "Delete", "Insert", "Home", "End", "Prior", "Next", "F1", "F2", "F5", "F9",
          "F11", "F12", "KP_Home", "KP_End", "KP_Prior", "KP_Next", "KP_Begin", "KP_Insert",
          "KP_Delete", "KP_Enter", "KP_Add", "KP_Subtract", "KP_Multiply", "1", "5", "9",
          "shift+a", "ctrl+a", "ctrl+z", "shift+Left", "ctrl+Up", "Shift_L", "Control_L"]
SANITIZER_REPORT = re.compile(r"ERROR: AddressSanitizer|runtime error|LeakSanitizer")


@pytest.fixture
def seed():
    return int(os.environ.get("QUORVEL_STORM_SEED", int(time.time()) % 32768))


@pytest.fixture
def replay(seed, program):
    command = "QUORVEL_STORM_SEED=%d %s -m pytest %s --program %s" % (
        seed, sys.executable, os.path.relpath(__file__, ROOT), shlex.quote(program))
    if "QUORVEL_STORM_SECONDS" in os.environ:
        command = "QUORVEL_STORM_SECONDS=%s " % os.environ["QUORVEL_STORM_SECONDS"] + command
    return "cd %s && %s" % (shlex.quote(ROOT), command)


@pytest.fixture
def sanitizer_env():
    """The sanitizers' settings of scripts/test_sanitized.sh, so that a replay
    needs no more than the one command. AddressSanitizer keeps freed blocks
    poisoned in a quarantine of up to 256 MiB before reusing them; filling it
    would look like growth of the peak memory. One MiB keeps the blocks freed
    in the last few events poisoned, which is where a dangling pointer of an
    event handler shows."""
    asan = os.environ.get("ASAN_OPTIONS", "halt_on_error=1:detect_leaks=1:abort_on_error=0")
    return {
        "ASAN_OPTIONS": asan + ":quarantine_size_mb=1",
        "LSAN_OPTIONS": os.environ.get(
            "LSAN_OPTIONS", "suppressions=%s:print_suppressions=0" % os.path.join(ROOT, "tests", "lsan.supp")),
        "UBSAN_OPTIONS": os.environ.get("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1"),
    }


class Storm:
    """The storm's input, drawn from one seeded generator, and its figures."""

    def __init__(self, game, rng):
        self.game = game
        self.rng = rng
        self.keys = self.held = self.keypad = self.new_games = self.resizes = self.abouts = 0
        self.screen = game.display.size

    def check_health(self):
        game = self.game
        if not game.is_running():
            raise AssertionError("the game died (after %d keys, %d resizes)" % (self.keys, self.resizes))
        others = game.other_windows()
        if others:
            raise AssertionError("an unexpected window appeared: %r (after %d keys, %d resizes)"
                                 % (others[0], self.keys, self.resizes))

    def count(self, keys):
        self.keys += len(keys)
        self.keypad += sum(1 for k in keys if k.startswith("KP_"))

    def send(self, key):
        self.game.press(key)
        self.count([key])

    def mash(self, keys):
        """A burst of one to eight keys from a list, 5 ms apart."""
        burst = [self.rng.choice(keys) for _ in range(1 + self.rng.randrange(8))]
        self.game.press(*burst, delay_ms=5)
        self.count(burst)

    def hold(self, key):
        self.game.hold(key, 0.2 + self.rng.randrange(8) / 10)
        self.count([key])
        self.held += 1

    def new_game(self):
        self.game.press("ctrl+n")
        self.count(["ctrl+n"])
        self.new_games += 1

    def resize(self, width, height):
        self.game.resize(width, height)
        self.resizes += 1

    def resize_and_show(self, label, width, height):
        self.resizes += 1
        got = self.game.resize_and_settle(width, height)
        print("  %s: asked for a frame of %d x %d, got %d x %d" % ((label, width, height) + got))

    def about(self, how):
        about = self.game.open_about()
        self.abouts += 1
        self.check_health()
        # The frame can still be resized behind the modal dialog.
        self.resize(200 + self.rng.randrange(600), 100 + self.rng.randrange(600))
        if how == "escape":
            about.close_with_escape()
        else:
            about.close_with_ok()

    def random_resize(self, menu_bar):
        width, height = self.screen
        kind = self.rng.randrange(8)
        if kind == 0:
            self.resize(1 + self.rng.randrange(width), menu_bar)
        elif kind == 1:
            self.resize(1, 1 + self.rng.randrange(height))
        elif kind == 2:
            self.resize(1, 1)
        elif kind == 3:
            self.resize(width, height)
        else:
            self.resize(1 + self.rng.randrange(width), 1 + self.rng.randrange(height))


def test_the_game_weathers_a_storm_of_input(start_game, seed, replay, sanitizer_env):
    duration = int(os.environ.get("QUORVEL_STORM_SECONDS", "60"))
    rng = random.Random(seed)
    print("\nstorm: replay with: %s" % replay)
    try:
        game = start_game(env=sanitizer_env)
        run_storm(game, rng, duration, seed)
    except Exception as failure:  # every failure gets the replay command
        stderr = game.stderr() if "game" in locals() else ""
        pytest.fail("%s\nreplay with: %s%s" % (
            failure, replay, "\n--- the game's stderr ---\n" + stderr if stderr else ""), pytrace=False)


def run_storm(game, rng, duration, seed):
    storm = Storm(game, rng)
    width, height = game.display.size
    frame = game.geometry()
    game.wait_for_snake()
    menu_bar = game.menu_bar_height()
    assert menu_bar, "no canvas under the menu bar"
    hwm_start = game.peak_memory_kib()
    print("storm: %d s, seed %d, screen %d x %d, menu bar %d px" % (duration, seed, width, height, menu_bar))

    # The first seconds go through every kind of input once, so that the peak
    # they need is reached before the growth is measured.
    started = time.monotonic()
    game.display.xdotool("windowmove", game.window, 0, 0)
    game.point_at_window()
    for key in ARROWS:
        storm.send(key)
        storm.check_health()
    storm.hold("Up")
    storm.hold("KP_Left")
    storm.send(rng.choice(OTHERS))
    storm.new_game()
    storm.check_health()
    storm.resize_and_show("a zero-height canvas", frame.width, menu_bar)
    storm.check_health()
    # X has no empty windows: one pixel is the narrowest frame it allows.
    storm.resize_and_show("a zero-width canvas", 1, frame.height)
    storm.check_health()
    storm.resize_and_show("a 1 x 1 canvas", 1, menu_bar + 1)
    storm.check_health()
    # The most memory the game needs is for going from one large canvas to
    # another (the old buffer and the new one), for steering and redrawing
    # the largest, and for the About dialog over it.
    storm.resize_and_show("nearly the largest canvas", width - 1, height - 1)
    storm.resize_and_show("the largest canvas", width, height)
    storm.check_health()
    for _ in range(3):
        storm.mash(ARROWS)
        storm.hold(rng.choice(ARROWS))
        storm.check_health()
        storm.resize(width // 2 + rng.randrange(width // 2), height // 2 + rng.randrange(height // 2))
        storm.mash(ARROWS)
        storm.resize(width, height)
        storm.check_health()
    storm.new_game()
    storm.about("escape")
    storm.resize(width, height)
    storm.mash(ARROWS)
    storm.about("ok")
    storm.check_health()
    storm.resize_and_show("nearly the largest canvas", width - 1, height - 1)
    storm.check_health()
    storm.resize_and_show("back to the start", frame.width, frame.height)
    storm.check_health()

    hwm_early = 0
    while time.monotonic() - started < duration:
        if not hwm_early and time.monotonic() - started >= 10:
            hwm_early = game.peak_memory_kib()
        roll = rng.randrange(100)
        if roll < 40:
            storm.mash(ARROWS)
        elif roll < 58:
            storm.mash(OTHERS)
        elif roll < 63:
            storm.hold(rng.choice(ARROWS if rng.randrange(2) == 0 else OTHERS))
        elif roll < 71:
            storm.new_game()
        elif roll < 98:
            storm.random_resize(menu_bar)
        elif time.monotonic() - started < duration - 5:
            storm.about("ok" if storm.abouts % 2 == 0 else "escape")
        storm.check_health()
    hwm_end = game.peak_memory_kib()
    hwm_early = hwm_early or hwm_start

    print("storm: keys sent %d (held %d, keypad %d, Ctrl+N %d), resizes %d, About... %d times"
          % (storm.keys, storm.held, storm.keypad, storm.new_games, storm.resizes, storm.abouts))
    print("storm: VmHWM at the start %d MiB, after ten seconds %d MiB, at the end %d MiB"
          % (hwm_start // 1024, hwm_early // 1024, hwm_end // 1024))

    # The game still answers: back at its first size, a new game lies in the
    # starting row, and an arrow, then a keypad arrow, moves the snake out of it.
    storm.resize_and_show("after the storm", frame.width, frame.height)
    game.point_at_window()
    try:
        game.new_game()
        game.steer("Up", "up")
        game.new_game()
        game.steer("KP_Down", "down")
    except AssertionError as failure:
        raise AssertionError("after the storm, %s" % failure) from None
    storm.check_health()

    growth = hwm_end - hwm_early
    assert growth < MAX_GROWTH_KIB, "peak memory grew by %d MiB after the first ten seconds" % (growth // 1024)

    game.quit_with_alt_f4()
    stderr = game.stderr()
    assert not SANITIZER_REPORT.search(stderr), "a sanitizer report"
    if stderr.strip():
        print("storm: no sanitizer report; the program's stderr held, by count:")
        lines = [re.sub(r"^\([^)]*\): ([^ ]*) \*\*: [0-9:.]*: ", r"\1: ", line)
                 for line in stderr.splitlines() if line]
        for line, n in sorted(Counter(lines).items()):
            print("  %7d %s" % (n, line))

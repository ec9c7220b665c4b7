"""The real program as a player meets it: the window, the arrow keys, File >
New by its shortcut, a stall of the whole program (replayed with
QUORVEL_GAME_SEED=N, the seed a run prints), and Alt+F4."""

import os
import random
import shlex
import signal
import sys
import time

import pytest

import driver
from driver import START_ROW, START_STEP_MS

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def test_the_stone_canvas_fills_the_window_under_the_menu_bar(game):
    assert game.title() == "Quorvel", "the window is not titled Quorvel"
    game.wait_for_snake()
    first, last, canvas = game.menu_bar_text()
    assert first is not None, "no menu bar with its text above the canvas (it starts %d px down)" % canvas
    # A bar pads its text about evenly, and may have a border line: more
    # room under the text than that is a gap between the bar and the canvas.
    above, below = first, canvas - last - 1
    assert below <= 2 * above + 2, \
        "no game canvas right under the menu bar: %d rows under its text, %d above it" % (below, above)
    missing = game.texture_reaches_the_edges()
    assert missing is None, "the stone texture does not reach the window's %s edge" % missing


def test_a_frame_narrower_than_its_menu_bar_keeps_its_width_and_the_menu_bar_is_cut_off(game):
    # Without a window manager nothing holds the frame to its smallest size.
    # The toolkit's narrowest is wider than a few pixels: the menu bar's items.
    game.wait_for_snake()
    wide = game.capture_window()
    bar = game.menu_bar_height(wide)
    assert bar, "no canvas under the menu bar"
    narrow = 10
    got = game.resize_and_settle(narrow, 300)
    assert got == (narrow, 300), "the frame asked to be %dx300 became %dx%d" % ((narrow,) + got)
    left = wide.crop((0, 0, narrow, bar))

    def cut_off(image):
        return image.size == (narrow, 300) and list(image.crop((0, 0, narrow, bar)).getdata()) == list(left.getdata())

    driver.wait_until(lambda: cut_off(game.capture_window()), 5,
                      "at %d px wide the frame's top %d rows are not the left end of its menu bar" % (narrow, bar))
    game.resize_and_settle(400, 300)
    game.new_game()


def test_the_snake_crawls_left_on_its_timer(game):
    # No key is pressed: only the timer moves it, one column at a time and
    # not faster than one step each 300 ms. (It may eat food in its row and
    # grow, so its tail is not watched.)
    def head_column(picture):
        cells = picture.snake
        if not cells or {row for _, row in cells} != {START_ROW}:
            return None
        return min(column for column, _ in cells)

    columns = 6
    first = game.wait_for(lambda p: head_column(p) is not None,
                          "no snake lying in row %d at the start" % START_ROW, timeout=10)
    start = head_column(first)
    last = game.wait_for(lambda p: head_column(p) is not None and head_column(p) <= start - columns,
                         lambda p: "the snake did not crawl %d columns left in row %d on its timer "
                                   "(its head went from column %d to %s)" % (columns, START_ROW, start,
                                                                           head_column(p)),
                         timeout=15)
    elapsed_ms = (time.monotonic() - first.taken) * 1000
    moved = start - head_column(last)
    # Each step comes at its deadline, start + n x 300 ms, or up to half an
    # interval after it, so two steps may come closer than 300 ms; and the
    # first picture may show the game a step behind, on a busy machine up to
    # an interval late. Within that, n steps take at least (n - 2.5) x 300 ms.
    # Two steps a tick, or a timer at half the interval, take far less.
    fastest = elapsed_ms / START_STEP_MS + 2.5
    assert moved <= fastest, \
        "the snake crawled %d columns in %d ms: faster than one step each %d ms, even with the next step " \
        "already due and the first picture an interval late" % (moved, elapsed_ms, START_STEP_MS)


@pytest.mark.parametrize("window_manager", [False, True], ids=["bare-X", "openbox"])
def test_the_first_arrow_key_steers_the_snake_without_a_click(start_game, window_manager, request):
    if request.config.getoption("--windows-program") and not window_manager:
        pytest.skip("the Windows build runs under a window manager only")
    # The frame hands the canvas the focus: once the window holds the
    # keyboard, as the X server reports it, the first arrow steers.
    game = start_game(window_manager=window_manager)
    game.steer("Up", "up")


def test_each_turning_key_moves_the_snake_at_once(game):
    # Up, then Left, and the snake lies in one row again.
    game.steer("Up", "up")
    before = game.press_and_see("Left", lambda now: now.lies_in_one_row(), "the snake did not turn left")
    # Three turns up and back left within a tick: each turn is a step of its
    # own, so the snake climbs three rows (one more for a tick that comes
    # while it heads up), where a game that only stepped on its timer would
    # climb at most one.
    game.press("Up", "Left", "Up", "Left", "Up", "Left", delay_ms=20)

    def rows_climbed(now):
        return before.snake_rows[0] - now.snake_rows[0] if now.has_snake else 0

    game.wait_for(lambda now: now.lies_in_one_row() and rows_climbed(now) >= 3,
                  lambda now: "three quick turns up moved the snake %d rows up, not 3: "
                              "a turning key did not move it at once" % rows_climbed(now))


def test_ctrl_n_starts_a_new_game_in_the_same_window(game):
    game.steer("Up", "up")
    game.new_game()
    assert game.title() == "Quorvel", "Ctrl+N changed the window's title to %r" % game.title()


def watch(game, until):
    """Pictures of the canvas until the time, each with when its capture
    began and ended: read afterwards, so that the captures follow closely."""
    shots = []
    while time.monotonic() < until:
        began = time.monotonic()
        image = game.capture_window()
        shots.append((began, time.monotonic(), image))
    return [(began, ended, driver.Picture(image.crop(game.canvas_box(image)), began))
            for began, ended, image in shots]


def steps_between(before, after):
    """The steps the snake took from one picture to the next while it goes
    straight on: each covers one cell the snake did not cover before (as long
    as there are fewer steps than cells in the snake)."""
    return len(after.snake - before.snake)


def test_a_stalled_game_takes_one_step_on_resuming_then_a_full_interval(game, program):
    # Stopped as a whole by a signal, as a busy or suspended machine stops
    # it, the game must not make up for the time it lost: the tick that is
    # late is the one step, the next comes a full interval after it. When
    # each stall comes and how long it lasts is drawn from a seed,
    # QUORVEL_GAME_SEED or else the clock's.
    seed = int(os.environ.get("QUORVEL_GAME_SEED", random.randrange(1 << 30)))
    replay = "cd %s && QUORVEL_GAME_SEED=%d %s -m pytest '%s::%s' %s %s" % (
        shlex.quote(ROOT), seed, sys.executable, os.path.relpath(__file__, ROOT),
        "test_a_stalled_game_takes_one_step_on_resuming_then_a_full_interval",
        "--windows-program" if game.wine else "--program", shlex.quote(program))
    print("seed %d; replay with: %s" % (seed, replay))
    try:
        stall_and_resume(game, random.Random(seed), seed)
    except AssertionError as failure:
        raise AssertionError("%s\nreplay with: %s" % (failure, replay)) from None


def stall_and_resume(game, rng, seed):
    interval = driver.START_STEP_MS / 1000.0
    game.wait_for_snake()
    # A stall is conclusive when the step on resuming is seen within its
    # interval, which a loaded machine may make it miss: stall again until
    # three were, within a bound.
    conclusive = 0
    stall = 0
    while conclusive < 3 and stall < 15:
        stall += 1
        # Stopped soon after a step is seen, well before the next tick, so
        # that no step is half done (handled, not yet painted) when it stops.
        last = game.look()
        game.wait_for(lambda now: steps_between(last, now) > 0, "the snake does not move")
        time.sleep(rng.uniform(0, 0.08))
        os.kill(game.pid, signal.SIGSTOP)
        try:
            time.sleep(rng.uniform(2.5, 6) * interval)
            stopped = game.look()
        finally:
            resumed = time.monotonic()
            os.kill(game.pid, signal.SIGCONT)
        shots = watch(game, resumed + 3 * interval)

        # The program cannot step before it runs again, nor twice within an
        # interval of resuming; a loaded machine only makes steps later.
        # Within the interval, then, at most one step, never two at once.
        window = resumed + interval - 0.005
        steps = 0
        seen_in_time = False
        before = stopped
        for _, ended, picture in shots:
            assert picture.board is not None, "no board on the picture after resuming"
            steps += steps_between(before, picture)
            before = picture
            if ended <= window:
                assert steps <= 1, \
                    "stall %d (seed %d): %d steps %.0f ms after resuming, where one is all the " \
                    "interval has room for" % (stall, seed, steps, (ended - resumed) * 1000)
                seen_in_time = seen_in_time or steps == 1
        assert steps >= 1, "stall %d: the snake did not move again after resuming" % stall
        conclusive += seen_in_time
    assert conclusive >= 3, "the step on resuming was seen within its interval in only %d of %d stalls" % (
        conclusive, stall)


def test_alt_f4_ends_the_game(game):
    game.wait_for_snake()
    game.quit_with_alt_f4()


def test_file_exit_ends_the_game(game):
    game.wait_for_snake()
    game.quit_with_file_exit()

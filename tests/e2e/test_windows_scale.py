"""The Windows build at the display scales most laptops run at, each in a
Wine prefix of its own with Windows' LogPixels set (96, 120, 144, 192): the
same game as at 100%, only sharper. The frame is 400 x 300 device-independent
pixels; the board has the largest whole number of device pixels per cell
that fits, with lines of one whole width (the whole number at or below the
scale); the stone texture repeats every 131 times the scale pixels, drawn
from a source of at least the screen's resolution; the score's text is drawn
at the screen's resolution; and the About dialog grows with it, nothing cut
off.

    python3 -m pytest tests/e2e/test_windows_scale.py --windows-program build-windows/quorvel.exe
"""

import math
import os

import pytest
from PIL import Image, ImageChops

import driver
from driver import BLACK, FOOD, GRID, SNAKE, WHITE, score_box

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCALES = (1.25, 1.5, 2)


@pytest.fixture(autouse=True)
def windows_only(request):
    if not request.config.getoption("--windows-program"):
        pytest.skip("about the Windows build: GTK's scale is tested in test_scale.py")


def canvas_of(game):
    """The canvas in device pixels, below the menu bar (which Windows sizes
    for the scale itself), once the snake is drawn."""
    return game.wait_for_snake().image


def line_width(scale):
    return max(1, math.floor(scale))


def board_of(canvas, scale):
    """The board's rectangle (x, y, width, height) and cell, laid out for
    the canvas in device pixels."""
    width, height = canvas.size
    cell = min(width // 25, height // 50)
    line = line_width(scale)
    w, h = 25 * cell + line, 50 * cell + line
    return (int((width - w) / 2), int((height - h) / 2), w, h), cell


def runs(pixels, colour):
    """(start, length) of each run of the colour in a sequence of pixels."""
    found = []
    for i, pixel in enumerate(pixels):
        if pixel != colour:
            continue
        if found and found[-1][0] + found[-1][1] == i:
            found[-1] = (found[-1][0], found[-1][1] + 1)
        else:
            found.append((i, 1))
    return found


def grid_lines(canvas, board, cell, across):
    """The grid's lines met along the middle of the first row (across) or
    column of cells that holds neither snake nor food, as (offset from the
    board's edge, width)."""
    x, y, w, h = board
    count = 50 if across else 25
    for index in range(count):
        middle = index * cell + cell // 2
        if across:
            pixels = [canvas.getpixel((x + i, y + middle)) for i in range(w)]
        else:
            pixels = [canvas.getpixel((x + middle, y + j)) for j in range(h)]
        if SNAKE not in pixels and FOOD not in pixels:
            return runs(pixels, GRID)
    raise AssertionError("every row or column of the board holds the snake or the food")


def vertical_period(canvas, columns):
    """The smallest shift down under which the canvas's pixels along the
    columns repeat, over at least 40 rows."""
    height = canvas.height
    strips = [[canvas.getpixel((x, y)) for y in range(height)] for x in columns]
    for period in range(40, height - 40):
        if all(strip[y] == strip[y + period] for strip in strips for y in range(height - period)):
            return period
    return None


def ink_height(canvas, box):
    """Rows of the box's inside that hold any text, from the first to the last."""
    rows = [y for y in range(box[1], box[3])
            if any(canvas.getpixel((x, y)) != WHITE for x in range(box[0], box[2]))]
    return rows[-1] - rows[0] + 1 if rows else 0


@pytest.mark.parametrize("scale", SCALES, ids=lambda s: "%d%%" % round(100 * s))
def test_the_game_at_a_display_scale_looks_as_at_100_only_sharper(start_game, scale):
    at_100 = start_game(scale=1)
    base = canvas_of(at_100)
    base_frame = at_100.geometry()
    base_board, base_cell = board_of(base, 1)
    base_box = score_box(base, base_board)
    at_100.stop()

    game = start_game(scale=scale)
    canvas = canvas_of(game)
    frame = game.geometry()
    print("at 100%%: window %dx%d, canvas %dx%d, cell %d; at %d%%: window %dx%d, canvas %dx%d"
          % (base_frame.width, base_frame.height, base.width, base.height, base_cell,
             round(100 * scale), frame.width, frame.height, canvas.width, canvas.height))

    # The frame: 400 x 300 device-independent pixels. The window manager's
    # frame around Wine's does not grow with Windows' scale: a few pixels.
    for got, at_one in ((frame.width, base_frame.width), (frame.height, base_frame.height)):
        assert abs(got - scale * at_one) <= 10, \
            "the window is %dx%d at %d%%, not about %g times its %dx%d at 100%%" % (
                frame.width, frame.height, round(100 * scale), scale, base_frame.width, base_frame.height)

    # The board: where the layout puts it, its border a line wide.
    board, cell = board_of(canvas, scale)
    line = line_width(scale)
    assert cell >= math.floor(scale * base_cell), \
        "cells of %d at %d%% against %d at 100%%" % (cell, round(100 * scale), base_cell)
    picture = driver.Picture(canvas, 0)
    x, y, w, h = board
    for i in range(line):
        ring = (x + i, y + i, w - 2 * i, h - 2 * i)
        off = picture.outline_pixels_not_in(ring, {BLACK, FOOD, SNAKE})
        assert off == 0, "%d pixels of the border's ring %s are not black" % (off, ring)
    inside = (x + line, y + line, w - 2 * line, h - 2 * line)
    assert picture.outline_pixels_not_in(inside, {BLACK}) > w, "the border is wider than %d pixels" % line
    outside = (x - 1, y - 1, w + 2, h + 2)
    assert picture.outline_pixels_not_in(outside, {BLACK}) > w, "black lies outside the border"

    # Every grid line one width, every cell the same whole number of pixels.
    for across in (True, False):
        lines = grid_lines(canvas, board, cell, across)
        count = 24 if across else 49
        assert [width for _, width in lines] == [line] * count, \
            "grid lines %s wide, not %d of %d" % ([width for _, width in lines], count, line)
        assert [start for start, _ in lines] == [i * cell for i in range(1, count + 1)], \
            "grid lines at %s, not every %d pixels" % ([start for start, _ in lines], cell)

    # The texture: its period; at 200% the source of twice the resolution
    # pixel for pixel. (Which source each scale takes is a unit test's.)
    period = int(131 * scale + 0.5)
    columns = [c for c in (1, x // 3, x // 2, x - 3) if 0 <= c < x]
    found = vertical_period(canvas, columns)
    assert found == period, "the texture repeats every %s pixels at %d%%, not %d" % (found, round(100 * scale), period)
    if scale == 2:
        tile = canvas.crop((0, 0, min(period, x - 1), period))
        source = Image.open(os.path.join(ROOT, "resources", "stone@2x.jpg")).convert("RGB").crop((0, 0) + tile.size)
        worst = max(high for _, high in ImageChops.difference(tile, source).getextrema())
        assert worst <= 2, "the texture at 200%% is not stone@2x.jpg as it is (differs by up to %d)" % worst

    # The score: its text drawn at the screen's resolution, and its box grown
    # with it. Windows gives a font a whole number of pixels (8 points are 11
    # at 100%, 21 at 200%), so neither grows quite in proportion.
    box = score_box(canvas, board)
    text, base_text = ink_height(canvas, box), ink_height(base, base_box)
    print("score box %dx%d, text %d high; at 100%%: %dx%d, text %d high" % (
        box[2] - box[0], box[3] - box[1], text, base_box[2] - base_box[0], base_box[3] - base_box[1], base_text))
    assert base_text > 0 and text >= 0.9 * scale * base_text, \
        "the score's text is %d pixels high at %d%%, against %d at 100%%" % (text, round(100 * scale), base_text)
    for got, at_one in ((box[2] - box[0], base_box[2] - base_box[0]), (box[3] - box[1], base_box[3] - base_box[1])):
        assert got >= 0.9 * scale * at_one, \
            "the score box is %dx%d at %d%%, against %dx%d at 100%%" % (
                box[2] - box[0], box[3] - box[1], round(100 * scale),
                base_box[2] - base_box[0], base_box[3] - base_box[1])


def about_at(start_game, scale):
    """The About dialog's picture at a scale, checked for what must hold at
    every scale: both links shown, and every edge of the dialog's inside
    bare for a border's width, so that no control runs into it or past it."""
    game = start_game(scale=scale)
    game.wait_for_snake()
    about = game.open_about()
    image = about.capture()
    assert len(about.links()) == 2
    edge = max(2, round(5 * scale) - 1)
    background = image.getpixel((edge, image.height // 2))
    width, height = image.size
    bands = {"left": (0, 0, edge, height), "right": (width - edge, 0, width, height),
             "bottom": (0, height - edge, width, height)}
    for name, band in bands.items():
        colours = set(image.crop(band).getdata())
        assert colours == {background}, \
            "something reaches the dialog's %s edge at %d%%: %s" % (name, round(100 * scale), sorted(colours)[:5])
    about.close_with_ok()
    game.stop()
    return image


@pytest.mark.parametrize("scale", SCALES, ids=lambda s: "%d%%" % round(100 * s))
def test_the_about_dialog_grows_with_the_scale_and_nothing_is_cut_off(start_game, scale):
    base = about_at(start_game, 1)
    grown = about_at(start_game, scale)
    print("About at 100%%: %dx%d; at %d%%: %dx%d" % (base.width, base.height, round(100 * scale),
                                                    grown.width, grown.height))
    # Its fixed sizes (the credits box's width, the borders) grow with the
    # text; the window manager's frame does not, hence the leeway.
    for got, at_one in ((grown.width, base.width), (grown.height, base.height)):
        assert got >= 0.9 * scale * at_one, \
            "the About dialog is %dx%d at %d%%, against %dx%d at 100%%" % (
                grown.width, grown.height, round(100 * scale), base.width, base.height)

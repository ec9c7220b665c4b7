"""The real program on a display of scale 2 (GDK_SCALE=2) beside the same on
a display of scale 1: the layout stays that of the canvas's logical pixels,
the board's border lies at exactly twice its logical rectangle, two device
pixels wide, and the score's text and the stone texture are drawn at the
device's resolution rather than doubled (a doubled picture is made of
uniform 2 x 2 blocks of device pixels)."""

import os
import signal
import subprocess

import driver
from driver import BLACK, FOOD, SNAKE, laid_out_board, score_box, wait_until


def edges(image, box):
    """Pixels of box (x0, y0, x1, y1) that differ from their right neighbour:
    how much detail a picture has there."""
    pixels = image.load()
    return sum(1 for y in range(box[1], box[3]) for x in range(box[0], box[2] - 1)
               if pixels[x, y] != pixels[x + 1, y])


def detailed_blocks(image, box):
    """Of the 2 x 2 blocks of device pixels on even coordinates within box
    (x0, y0, x1, y1): how many are not one colour throughout, and how many
    there are."""
    pixels = image.load()
    detailed = total = 0
    for y in range(box[1] & ~1, box[3] - 1, 2):
        for x in range(box[0] & ~1, box[2] - 1, 2):
            total += 1
            if len({pixels[x, y], pixels[x + 1, y], pixels[x, y + 1], pixels[x + 1, y + 1]}) > 1:
                detailed += 1
    return detailed, total


def doubled(box):
    return tuple(2 * v for v in box)


def border_is_doubled(two, board):
    """Asserts that the picture at scale 2 has the board's border, laid out as at
    scale 1, on exactly twice its rectangle and two device pixels wide."""
    x, y, w, h = board
    X, Y, W, H = 2 * x, 2 * y, 2 * w, 2 * h
    for ring in ((X, Y, W, H), (X + 1, Y + 1, W - 2, H - 2)):
        off = two.outline_pixels_not_in(ring, {BLACK, FOOD, SNAKE})
        assert off == 0, "%d pixels of the border at scale 2 are not black on %s" % (off, ring)
    for ring in ((X - 1, Y - 1, W + 2, H + 2), (X + 2, Y + 2, W - 4, H - 4)):
        assert two.outline_pixels_not_in(ring, {BLACK}) > W + H, \
            "the border at scale 2 is more than two device pixels wide (black also on %s)" % (ring,)


def test_scale_2_keeps_the_layout_and_draws_at_the_device_resolution(start_game):
    one = start_game().wait_for_snake()
    two = start_game(env={"GDK_SCALE": "2"}).wait_for_snake()
    width, height = one.image.size
    print("canvas at scale 1: %d x %d; at scale 2: %d x %d device pixels"
          % (width, height, two.image.width, two.image.height))
    assert two.image.size == (2 * width, 2 * height), \
        "the canvas at scale 2 is not twice the size of the canvas at scale 1"

    # The border: at scale 1 one pixel on the rectangle; at scale 2 the two
    # outermost device pixels of twice it, and nothing black either side.
    x, y, w, h = laid_out_board(width, height).outline
    assert one.outline_pixels_not_in((x, y, w, h), {BLACK, FOOD, SNAKE}) == 0, \
        "the board's border at scale 1 is not where the layout puts it"
    border_is_doubled(two, (x, y, w, h))

    # The score's text, inside its white box as the picture at scale 1
    # shows it, and the texture left of the board: detail at scale 1, and
    # at scale 2 blocks that are not doubled pixels.
    regions = {"the score's text": score_box(one.image, (x, y, w, h)),
               "the stone texture": (0, 0, x - 2, height)}
    for name, box in regions.items():
        detail = edges(one.image, box)
        assert detail > 50, "no detail in %s at scale 1 to compare with" % name
        sharp, blocks = detailed_blocks(two.image, doubled(box))
        print("%s: %d edges at scale 1; %d of %d blocks with detail at scale 2" % (name, detail, sharp, blocks))
        assert sharp * 4 > detail, \
            "%s at scale 2 is doubled: %d of %d blocks of 2 x 2 device pixels have detail" % (name, sharp, blocks)


class ScaleSetting:
    """The desktop's scale as GTK reads it while it runs: an XSETTINGS
    daemon on the display, told a new scale by a changed file and SIGHUP."""

    def __init__(self, display, scale):
        self._file = os.path.join(display.workdir, "xsettings.conf")
        self._write(scale)
        # GTK takes the settings whenever the daemon starts to serve them,
        # so a program started before that still follows them.
        self._daemon = subprocess.Popen(["xsettingsd", "-c", self._file], env=display.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def _write(self, scale):
        with open(self._file, "w") as f:
            f.write("Gdk/WindowScalingFactor %d\n" % scale)

    def change(self, scale):
        assert self._daemon.poll() is None, "xsettingsd has ended"
        self._write(scale)
        self._daemon.send_signal(signal.SIGHUP)

    def stop(self):
        driver.stop_process(self._daemon)


def test_a_change_of_scale_while_running_redraws_everything_at_the_new_scale(program, workdir, start_game):
    display = driver.Display(workdir=workdir)
    setting = ScaleSetting(display, 1)
    game = None
    try:
        game = driver.Game(display, [program])
        one = game.wait_for_snake()
        before = game.geometry()
        width, height = one.image.size

        setting.change(2)
        wait_until(lambda: game.geometry().width == 2 * before.width, 10,
                   "the window did not grow to twice its size at scale 2 (it is %s, was %s)"
                   % (game.geometry(), before))
        assert game.geometry().height == 2 * before.height, "the window kept its width but not its height"

        # The stone texture left of the board, as a game started at scale 2
        # draws it.
        fresh = start_game(env={"GDK_SCALE": "2"}).wait_for_snake().image
        strip = (0, 0, 2 * laid_out_board(width, height).outline[0] - 2, 2 * height)
        expected = list(fresh.crop(strip).getdata())

        # The menu bar grows with the scale too, and GTK lays it out anew
        # after the window has grown: find the canvas afresh until it is
        # twice its size and its texture is drawn from the 2x source,
        # pixel for pixel: nothing of the old picture stays.
        last = {}

        def redrawn_at_scale_2():
            image = game.capture_window()
            top = game.menu_bar_height(image)
            if top is None:
                return None
            canvas = image.crop((0, top, image.width, image.height))
            last["size"] = canvas.size
            if canvas.size != fresh.size:
                return None
            last["differing"] = sum(1 for a, b in zip(canvas.crop(strip).getdata(), expected) if a != b)
            return canvas if last["differing"] == 0 else None

        try:
            two = wait_until(redrawn_at_scale_2, 10, "")
        except AssertionError:
            if last.get("size") != fresh.size:
                raise AssertionError("the canvas at scale 2 is %s, not twice %s"
                                     % (last.get("size"), (width, height))) from None
            raise AssertionError("%d pixels of the texture differ from a game started at scale 2"
                                 % last["differing"]) from None
        # The board's layout as at scale 1, drawn at the device's pixels.
        border_is_doubled(driver.Picture(two, 0), laid_out_board(width, height).outline)
    finally:
        if game:
            game.stop()
        setting.stop()
        display.close()

"""The real program on a display of scale 2 (GDK_SCALE=2) beside the same on
a display of scale 1: the layout stays that of the canvas's logical pixels,
the board's border lies at exactly twice its logical rectangle, two device
pixels wide, and the score's text and the stone texture are drawn at the
device's resolution rather than doubled (a doubled picture is made of
uniform 2 x 2 blocks of device pixels)."""

from driver import BLACK, FOOD, SNAKE, laid_out_board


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
    X, Y, W, H = 2 * x, 2 * y, 2 * w, 2 * h
    for ring in ((X, Y, W, H), (X + 1, Y + 1, W - 2, H - 2)):
        off = two.outline_pixels_not_in(ring, {BLACK, FOOD, SNAKE})
        assert off == 0, "%d pixels of the border at scale 2 are not black on %s" % (off, ring)
    for ring in ((X - 1, Y - 1, W + 2, H + 2), (X + 2, Y + 2, W - 4, H - 4)):
        assert two.outline_pixels_not_in(ring, {BLACK}) > W + H, \
            "the border at scale 2 is more than two device pixels wide (black also on %s)" % (ring,)

    # The score's text, inside the box in the top-right corner (logical
    # 8 to 36 down, 45 to 8 from the right edge), and the texture left of
    # the board: detail at scale 1, and at scale 2 blocks that are not
    # doubled pixels.
    regions = {"the score's text": (width - 45, 8, width - 8, 36),
               "the stone texture": (0, 0, x - 2, height)}
    for name, box in regions.items():
        detail = edges(one.image, box)
        assert detail > 50, "no detail in %s at scale 1 to compare with" % name
        sharp, blocks = detailed_blocks(two.image, doubled(box))
        print("%s: %d edges at scale 1; %d of %d blocks with detail at scale 2" % (name, detail, sharp, blocks))
        assert sharp * 4 > detail, \
            "%s at scale 2 is doubled: %d of %d blocks of 2 x 2 device pixels have detail" % (name, sharp, blocks)

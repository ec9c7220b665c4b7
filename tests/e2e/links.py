"""Finds the links in a screenshot of a dialog (a binary PPM): prints the
centre of each link's text as X Y, one line per link, from top to bottom.

  links.py FILE
"""
import sys

from pixels import pixel, read_ppm


def is_link(colour):
    # Link text is the theme's blue; every other text is dark grey and the
    # background light grey.
    r, g, b = colour
    return b >= 150 and b - r >= 60


def links(image):
    width, height, _ = image
    spans = []
    for y in range(height):
        xs = [x for x in range(width) if is_link(pixel(image, x, y))]
        if not xs:
            continue
        # The underline may stand a row or two below the text.
        if spans and y - spans[-1]["bottom"] <= 3:
            span = spans[-1]
            span["bottom"] = y
            span["left"] = min(span["left"], xs[0])
            span["right"] = max(span["right"], xs[-1])
        else:
            spans.append({"top": y, "bottom": y, "left": xs[0], "right": xs[-1]})
    return [((s["left"] + s["right"]) // 2, (s["top"] + s["bottom"]) // 2) for s in spans]


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    for x, y in links(read_ppm(argv[1])):
        print(x, y)


if __name__ == "__main__":
    main(sys.argv)

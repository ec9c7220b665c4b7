"""Reads facts off a screenshot of the game window (a binary PPM).

  pixels.py canvas-top FILE          first row of the canvas under the menu bar
  pixels.py snake-rows FILE          top and bottom row of the dark-blue squares
  pixels.py colours FILE X0 Y0 X1 Y1 number of distinct colours in a box
  pixels.py pixel FILE X Y           the colour at one point, as R G B
"""
import sys

SNAKE = (0, 0, 127)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("not an 8-bit binary PPM: " + path)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    return width, height, pixels


def pixel(image, x, y):
    width, _, data = image
    i = (y * width + x) * 3
    return tuple(data[i:i + 3])


def distinct(image, x0, y0, x1, y1):
    return len({pixel(image, x, y) for y in range(y0, y1) for x in range(x0, x1)})


def canvas_top(image):
    # The menu bar is flat; the stone texture below it is not.
    width, height, _ = image
    for y in range(height):
        if distinct(image, 0, y, width, y + 1) > 12:
            return y
    return -1


def snake_rows(image):
    width, height, _ = image
    rows = [y for y in range(height) if any(pixel(image, x, y) == SNAKE for x in range(width))]
    return (rows[0], rows[-1]) if rows else (-1, -1)


def main(argv):
    command, image = argv[1], read_ppm(argv[2])
    args = [int(a) for a in argv[3:]]
    if command == "canvas-top":
        print(canvas_top(image))
    elif command == "snake-rows":
        print(*snake_rows(image))
    elif command == "colours":
        print(distinct(image, *args))
    elif command == "pixel":
        print(*pixel(image, *args))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)

"""Reads facts off a screenshot of the game window (a binary PPM).

  pixels.py canvas-top FILE          first row of the canvas under the menu bar
  pixels.py snake-rows FILE          top and bottom row of the dark-blue squares
  pixels.py colours FILE X0 Y0 X1 Y1 number of distinct colours in a box
  pixels.py pixel FILE X Y           the colour at one point, as R G B
  pixels.py outline FILE X Y W H     pixels of a rectangle's outline that are
                                     neither black nor food green
  pixels.py snake-column FILE X Y CELL ROW LENGTH
                                     on the board at (X, Y) with cells of CELL
                                     pixels: the leftmost column of a straight
                                     snake of LENGTH squares in ROW, or -1
"""
import sys

SNAKE = (0, 0, 127)
FOOD = (0, 150, 50)
BLACK = (0, 0, 0)
COLUMNS, ROWS = 25, 50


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


def outline(image, x, y, w, h):
    width, height, _ = image
    points = {(x + i, y) for i in range(w)} | {(x + i, y + h - 1) for i in range(w)}
    points |= {(x, y + j) for j in range(h)} | {(x + w - 1, y + j) for j in range(h)}
    # Food in column 0 or 24, row 0 or 49 covers the border along its side.
    return sum(1 for (px, py) in points
               if 0 <= px < width and 0 <= py < height and pixel(image, px, py) not in (BLACK, FOOD))


def squares(image, x, y, cell, colour):
    """The cells whose whole square is in the colour."""
    found = set()
    for c in range(COLUMNS):
        for r in range(ROWS):
            x0, y0 = x + c * cell, y + r * cell
            if all(pixel(image, x0 + i, y0 + j) == colour for i in range(cell) for j in range(cell)):
                found.add((c, r))
    return found


def snake_column(image, x, y, cell, row, length):
    width, height, _ = image
    snake = squares(image, x, y, cell, SNAKE)
    food = squares(image, x, y, cell, FOOD)
    # Whole squares only: nothing else anywhere in the snake's colour.
    count = sum(1 for py in range(height) for px in range(width) if pixel(image, px, py) == SNAKE)
    if count != len(snake) * cell * cell:
        return -1
    for c in range(COLUMNS):
        cells = {((c + i) % COLUMNS, row) for i in range(length)}
        # The food may lie on the snake and be drawn over one of its squares.
        if snake <= cells and cells <= snake | food and len(cells - snake) <= 1:
            return c
    return -1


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
    elif command == "outline":
        print(outline(image, *args))
    elif command == "snake-column":
        print(snake_column(image, *args))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)

#!/usr/bin/env bash
# Draws the wall texture used behind the playfield and writes stone.jpg beside
# this script, with stone@2x.jpg and stone@3x.jpg for screens at a scale of 2
# and 3.  The picture is a 131x131 wall of irregular grey stones with dark
# mortar joints; the larger ones show the same stones at 262x262 and 393x393,
# their mottle and grain drawn at their own resolution.  Every stone is laid modulo the image size, so a stone
# crossing one edge continues on the opposite edge and the tile repeats
# without a seam.  A fixed seed and a self-contained random generator make the
# output identical on every run.
#
# Needs: python3 (standard library only) and ImageMagick's convert.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

# The quality is tuned so the 1x file stays around 4 KB.
quality=${QUALITY:-72}

for scale in 1 2 3; do
out="$here/stone.jpg"
[ "$scale" = 1 ] || out="$here/stone@${scale}x.jpg"

python3 - "$scale" <<'PY' |
import sys

N = 131          # tile size in 1x pixels (width and height)
S = int(sys.argv[1])  # device pixels per 1x pixel
M = N * S        # tile size in the output's pixels
JOINT = 2        # mortar width in pixels
SEED = 0x5EED51  # change to get a different, equally seamless, wall


class Rng:
    """xorshift32: tiny and identical on every Python version."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.next() / 0xFFFFFFFF

    def int(self, lo, hi):
        """Integer in [lo, hi]."""
        return lo + self.next() % (hi - lo + 1)


rng = Rng(SEED)


def cuts(count, jitter):
    """Evenly spaced positions around the tile, each pushed a little."""
    return [round(i * N / count) + (rng.int(-jitter, jitter) if i else 0)
            for i in range(count)]


def smooth_noise(cells, amplitude):
    """Value noise whose lattice wraps with the tile, so it is seamless too.
    Sampled at the output's resolution, so a larger tile shows it smoother."""
    lattice = [[rng.uniform(-1, 1) for _ in range(cells)] for _ in range(cells)]

    def fade(t):
        return t * t * (3 - 2 * t)

    field = [[0.0] * M for _ in range(M)]
    for y in range(M):
        v = y * cells / M
        j, fy = int(v), fade(v - int(v))
        for x in range(M):
            u = x * cells / M
            i, fx = int(u), fade(u - int(u))
            a = lattice[j][i]
            b = lattice[j][(i + 1) % cells]
            c = lattice[(j + 1) % cells][i]
            d = lattice[(j + 1) % cells][(i + 1) % cells]
            top = a + (b - a) * fx
            bottom = c + (d - c) * fx
            field[y][x] = amplitude * (top + (bottom - top) * fy)
    return field


# --- Lay out the stones: courses of varying height, stones of varying width.
# Each stone is (x, y, w, h) in tile coordinates that may run past the edge.
stones = []
row_offset = rng.int(0, N - 1)      # keeps the tile edge off a joint line
rows = cuts(7, 4)
for r, top in enumerate(rows):
    bottom = rows[r + 1] if r + 1 < len(rows) else N
    height = bottom - top
    y = top + row_offset
    count = rng.int(3, 4)
    cols = cuts(count, 6)
    shift = rng.int(0, N - 1)       # staggers the vertical joints per course
    for c, left in enumerate(cols):
        right = cols[c + 1] if c + 1 < count else N
        x, width = left + shift, right - left
        # Now and then small stones fill the place of one big one.
        if height >= 18 and rng.int(0, 3) == 0:
            upper = height // 2 + rng.int(-2, 2)
            pieces = [(y, upper), (y + upper, height - upper)]
            halved = rng.int(0, 1)          # which layer gets a second joint
            for k, (py, ph) in enumerate(pieces):
                if k == halved and width >= 26:
                    cut = width // 2 + rng.int(-5, 5)
                    stones.append((x, py, cut, ph))
                    stones.append((x + cut, py, width - cut, ph))
                else:
                    stones.append((x, py, width, ph))
        else:
            stones.append((x, y, width, height))

# --- Paint.  Each stone owns the joint along its own top and left side;
# since the stones cover the tile exactly, every seam gets one joint.
# Geometry (joints, chips, rims) is in 1x pixels, so every scale shows the
# same stones; mottle and grain are per output pixel.  The 1x painting always
# runs first: its draws from the generator give each stone its colour, so the
# larger tiles take the same colours and draw their grain from a generator
# of their own.
mottle = smooth_noise(9, 14.0)
red = [[0] * M for _ in range(M)]
green = [[0] * M for _ in range(M)]
blue = [[0] * M for _ in range(M)]


def put(px, py, grey, warm):
    px, py = px % M, py % M
    red[py][px] = grey + warm
    green[py][px] = grey
    blue[py][px] = grey - warm


def stone_pixel(dx, dy, w, h, chips, base, warm, mottled, grain):
    """The grey and tint of a pixel of a stone, at 1x offset (dx, dy)."""
    if dx < JOINT or dy < JOINT or (dx, dy) in chips:
        return 44 + grain(-7, 7), 1
    grey = base + mottled + grain(-9, 9)
    # Light from the upper left: a bright rim above and left,
    # a shadowed rim below and right.
    if dy == JOINT or dx == JOINT:
        grey += 22
    elif dy == h - 1 or dx == w - 1:
        grey -= 30
    elif dy == h - 2 or dx == w - 2:
        grey -= 10
    return grey, warm


looks = []
for (sx, sy, w, h) in stones:
    base = rng.uniform(92, 170)
    warm = rng.uniform(-1.5, 4.0)   # a faint tint per stone, never strong
    # Chipped corners soften the grid look.
    chips = {(JOINT, JOINT), (w - 1, JOINT), (JOINT, h - 1), (w - 1, h - 1)}
    if rng.int(0, 1):
        chips |= {(JOINT + 1, JOINT), (JOINT, JOINT + 1)}
    if rng.int(0, 1):
        chips |= {(w - 2, h - 1), (w - 1, h - 2)}
    looks.append((chips, base, warm))
    for dy in range(h):
        for dx in range(w):
            px, py = sx + dx, sy + dy
            # Drawn at 1x whatever the scale, so that the next stone's
            # colours come from the same place in the generator's sequence.
            mottled = mottle[py % N][px % N] if S == 1 else 0
            grey, tint = stone_pixel(dx, dy, w, h, chips, base, warm, mottled, rng.uniform)
            if S == 1:
                put(px, py, grey, tint)

if S > 1:
    grain = Rng(SEED ^ S)
    for (sx, sy, w, h), (chips, base, warm) in zip(stones, looks):
        for ey in range(h * S):
            for ex in range(w * S):
                px, py = sx * S + ex, sy * S + ey
                grey, tint = stone_pixel(ex // S, ey // S, w, h, chips, base, warm,
                                         mottle[py % M][px % M], grain.uniform)
                put(px, py, grey, tint)


def clamp(v):
    return max(0, min(255, int(round(v))))


out = sys.stdout.buffer
out.write(b"P6\n%d %d\n255\n" % (M, M))
for y in range(M):
    out.write(bytes(clamp(c[y][x]) for x in range(M)
                    for c in (red, green, blue)))
PY
convert ppm:- -strip -type TrueColor -colorspace sRGB -interlace none \
    -sampling-factor 2x2 -quality "$quality" "$out"

echo "wrote $out ($(stat -c %s "$out") bytes)"
done

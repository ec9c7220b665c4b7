"""Compares a window's icons with the theme icons installed for it.

    xprop -notype -id WINDOW 32c _NET_WM_ICON | window_icon.py THEME_DIR NAME

THEME_DIR is a hicolor folder, NAME the icon's name.  Every picture that the
window carries must equal THEME_DIR/WxH/apps/NAME.png pixel for pixel (fully
transparent pixels compare as equal whatever their colour).  Prints the sizes
compared; exits 1 on a difference or when the window has no icon.
"""
import os
import subprocess
import sys


def theme_pixels(path):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"],
                         check=True, stdout=subprocess.PIPE).stdout
    return [tuple(raw[i:i + 4]) if raw[i + 3] else (0, 0, 0, 0)
            for i in range(0, len(raw), 4)]


def main(theme, name):
    text = sys.stdin.read()
    if "=" not in text:
        sys.exit("the window has no icon: " + text.strip())
    values = [int(v) for v in text.split("=", 1)[1].split(",")]
    sizes = []
    while values:
        width, height = values[0], values[1]
        argb, values = values[2:2 + width * height], values[2 + width * height:]
        window = [((v >> 16) & 255, (v >> 8) & 255, v & 255, v >> 24)
                  if v >> 24 else (0, 0, 0, 0) for v in argb]
        path = os.path.join(theme, "%dx%d" % (width, height), "apps",
                            name + ".png")
        if not os.path.isfile(path):
            sys.exit("no theme icon for the window's %dx%d picture" % (width, height))
        if window != theme_pixels(path):
            sys.exit("the window's %dx%d picture differs from %s" % (width, height, path))
        sizes.append("%dx%d" % (width, height))
    print(" ".join(sizes))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])

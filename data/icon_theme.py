#!/usr/bin/env python3
"""Writes the application icon into an icon theme folder: DIR/NxN/apps/NAME.png.

Each size is drawn afresh by resources/make_icon.py, the drawing that made the
window icon, so every size stays pixel-sharp instead of being scaled.

    python3 icon_theme.py DIR NAME SIZE...
"""

import os
import sys

# Importing must leave no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                os.pardir, "resources"))
import make_icon  # noqa: E402


def main(argv):
    if len(argv) < 3 or not all(s.isdigit() for s in argv[2:]):
        sys.exit(__doc__)
    folder, name = argv[0], argv[1]
    for size in (int(s) for s in argv[2:]):
        apps = os.path.join(folder, "%dx%d" % (size, size), "apps")
        os.makedirs(apps, exist_ok=True)
        make_icon.write_png(os.path.join(apps, name + ".png"),
                            make_icon.draw(size))


if __name__ == "__main__":
    main(sys.argv[1:])

"""Starts Wine's desktop process in the prefix, home and display that the
environment names (WINEPREFIX, HOME, XDG_*, DISPLAY) and waits until it is
ready, as the tests' driver does (start_wine_desktop in driver.py), for
scripts/windows/ctest.sh's workers. The desktop runs on after this ends.
Fails (status 1) when it is not ready in 60 s, or when the server whose pid
is given has ended.

    python3 tests/e2e/wine_desktop.py STDERR_FILE [SERVER_PID]
"""

import os
import sys

from driver import start_wine_desktop

if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: wine_desktop.py STDERR_FILE [SERVER_PID]")
    try:
        start_wine_desktop(os.environ, sys.argv[1], server=int(sys.argv[2]) if len(sys.argv) == 3 else None)
    except AssertionError as failure:
        sys.exit("wine_desktop.py: %s" % failure)

"""Drives the real program from outside, as a player would, on an X display
of its own: presses keys through XTEST (xdotool), reads the window back by
its id (xwd) in device pixels, and reads the board's cells off the picture.

Every game-level fact the end-to-end tests check lives here once: what the
start of a game looks like, where the board is laid out, whether the snake
was painted, how About is opened and closed, how the program ends.
scripts/screenshot.sh uses it too, through screenshot.py beside it.
"""

import os
import re
import select
import signal
import struct
import subprocess
import tempfile
import time

from PIL import Image, ImageChops

TITLE = "Quorvel"
PREFIX_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "windows",
                             "prefix.sh")
ABOUT_TITLE = "About Quorvel..."
# The throwaway window by which the driver sees a window manager at work.
WM_PROBE_TITLE = "quorvel-wm-probe"

# What the board shows, as the game draws it.
SNAKE = (0, 0, 127)
FOOD = (0, 150, 50)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GRID = (192, 192, 192)
COLUMNS, ROWS = 25, 50
# A new game: three cells in row 25, the head at column 15, heading left,
# one step every 300 ms.
START_ROW = 25
START_HEAD_COLUMN = 15
START_LENGTH = 3
START_STEP_MS = 300


def wait_until(condition, timeout, message, interval=0.05):
    """Polls condition until it returns something true, and returns that;
    fails with message once timeout seconds have passed without it. message
    may be a function, for what is only known then."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(message() if callable(message) else message)
        time.sleep(interval)


def holds_for(condition, seconds, interval=0.05):
    """True if condition stays true for the whole time: for checking that
    something does not happen (a second launch of a link, say)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not condition():
            return False
        time.sleep(interval)
    return condition()


def stop_process(process):
    """Ends a helper process (a display server, a window manager): asks it
    to end, and kills it if it has not within ten seconds."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def group_states(group):
    """The states (R, S, Z, ...) of the processes of a process group."""
    states = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # pid (name) state ppid pgrp ...: the name may hold spaces and parentheses.
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[2]) == group:
            states.append(fields[0])
    return states


def stop_group(process):
    """Ends a helper process and every process of its group (KWin runs
    under its session bus's process, and outlives it for a moment): asks
    them to end, and kills those left after ten seconds."""
    def group_gone():
        # Its own process is reaped here; the others, whose parent ends
        # before them, may stay as zombies where nothing reaps them.
        process.poll()
        return not any(state != "Z" for state in group_states(process.pid))

    if not group_gone():
        os.killpg(process.pid, signal.SIGTERM)
        try:
            wait_until(group_gone, 10, "", interval=0.05)
        except AssertionError:
            os.killpg(process.pid, signal.SIGKILL)
            wait_until(group_gone, 10, "the processes of group %d did not end" % process.pid, interval=0.05)
    process.wait()


class Geometry:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __eq__(self, other):
        return isinstance(other, Geometry) and self.as_tuple() == other.as_tuple()

    def as_tuple(self):
        return (self.x, self.y, self.width, self.height)

    def __repr__(self):
        return "%dx%d+%d+%d" % (self.width, self.height, self.x, self.y)

    @property
    def centre(self):
        return (self.x + self.width // 2, self.y + self.height // 2)


def parse_xwd(data):
    """An X window dump (xwd) of a true-colour window as an RGB image."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolours = fields[19]
    if bits_per_pixel != 32 or (red_mask, green_mask, blue_mask) != (0xFF0000, 0xFF00, 0xFF):
        raise ValueError("not a 24-bit true-colour dump: %d bits per pixel" % bits_per_pixel)
    start = header_size + 12 * ncolours
    pixels = data[start:start + bytes_per_line * height]
    mode = "BGRX" if byte_order == 0 else "XRGB"
    return Image.frombuffer("RGB", (width, height), pixels, "raw", mode, bytes_per_line, 1)


def count_colour(image, colour, box=None):
    """How many pixels of the image (or of a box of it) are in the colour."""
    if box is not None:
        image = image.crop(box)
    colours = image.getcolors(image.width * image.height) or []
    return sum(n for n, c in colours if c == colour)


def distinct_colours(image, box):
    part = image.crop(box)
    return len(part.getcolors(part.width * part.height) or [])


def _mask(image, colour):
    """One byte per pixel: 255 where the image has the colour, else 0."""
    bands = [band.point(lambda v, want=want: 255 if v == want else 0)
             for band, want in zip(image.split(), colour)]
    r, g, b = bands
    return ImageChops.multiply(ImageChops.multiply(r, g), b)


def _line_starts(counts, expected):
    """The first index of each run of high counts, if there are expected runs."""
    top = max(counts) if counts else 0
    if top == 0:
        return None
    high = [i for i, n in enumerate(counts) if n >= top * 0.6]
    starts = [i for i in high if i - 1 not in high]
    return starts if len(starts) == expected else None


def score_box(canvas, board):
    """The score box's white inside (x0, y0, x1, y1), right of the board
    (x, y, width, height) on the canvas: where its text is drawn."""
    x0 = board[0] + board[2]
    region = canvas.crop((x0, 0, canvas.width, canvas.height // 3))
    # Pure white in all three channels: the darkest of the three masks.
    r, g, b = [band.point(lambda v: 255 if v == 255 else 0) for band in region.split()]
    box = ImageChops.darker(ImageChops.darker(r, g), b).getbbox()
    assert box, "no score box right of the board"
    return (x0 + box[0], box[1], x0 + box[2], box[3])


class Board:
    """The board's place on a picture: its top-left pixel and the cell size,
    found from the grid lines (Picture.board) or worked out from the
    layout (laid_out_board)."""

    def __init__(self, x, y, cell):
        self.x, self.y, self.cell = x, y, cell

    def __eq__(self, other):
        return isinstance(other, Board) and (self.x, self.y, self.cell) == (other.x, other.y, other.cell)

    def square(self, column, row):
        x0, y0 = self.x + column * self.cell, self.y + row * self.cell
        return (x0, y0, x0 + self.cell, y0 + self.cell)

    @property
    def outline(self):
        """The rectangle (x, y, width, height) of the board's one-pixel
        border, around all its cells."""
        return (self.x, self.y, COLUMNS * self.cell + 1, ROWS * self.cell + 1)

    def __repr__(self):
        return "board at (%d, %d), cells of %d px" % (self.x, self.y, self.cell)


def laid_out_board(width, height):
    """Where the game lays the board out on a canvas of width x height
    logical pixels: the largest whole cell at which 25 x 50 cells fit, the
    board with its border centred."""
    cell = min(width // COLUMNS, height // ROWS)
    return Board((width - (COLUMNS * cell + 1)) // 2, (height - (ROWS * cell + 1)) // 2, cell)


class Picture:
    """One capture of the canvas: the image and the board read off it."""

    def __init__(self, image, taken):
        self.image = image
        self.taken = taken
        self.board = self._find_board()
        self.snake = self._cells_in(SNAKE)
        food = self._cells_in(FOOD)
        self.food = next(iter(food)) if len(food) == 1 else None

    def _find_board(self):
        # The grey grid lines run the board's length; the texture has no such lines.
        mask = _mask(self.image, GRID).tobytes()
        width, height = self.image.size
        if width == 0 or height == 0:
            return None
        columns = _line_starts([mask[x::width].count(255) for x in range(width)], COLUMNS - 1)
        rows = _line_starts([mask[y * width:(y + 1) * width].count(255) for y in range(height)], ROWS - 1)
        if not columns or not rows:
            return None
        cell = (columns[-1] - columns[0]) // (COLUMNS - 2)
        if cell <= 0 or (rows[-1] - rows[0]) // (ROWS - 2) != cell:
            return None
        return Board(columns[0] - cell, rows[0] - cell, cell)

    def _cells_in(self, colour):
        """The cells whose whole square is in the colour."""
        if self.board is None:
            return frozenset()
        found = set()
        pixels = self.image.load()
        half = self.board.cell // 2
        for column in range(COLUMNS):
            for row in range(ROWS):
                x0, y0, x1, y1 = self.board.square(column, row)
                if pixels[x0 + half, y0 + half] != colour:
                    continue
                if distinct_colours(self.image, (x0, y0, x1, y1)) == 1:
                    found.add((column, row))
        return frozenset(found)

    @property
    def has_snake(self):
        return bool(self.snake)

    @property
    def snake_rows(self):
        """The snake's top and bottom row on the board."""
        rows = [row for _, row in self.snake]
        return (min(rows), max(rows)) if rows else None

    def stray_snake_pixels(self):
        """Pixels in the snake's colour outside its whole squares."""
        cell = self.board.cell if self.board else 0
        return count_colour(self.image, SNAKE) - len(self.snake) * cell * cell

    def lies_in_one_row(self):
        return self.has_snake and self.snake_rows[0] == self.snake_rows[1]

    def straight_snake_columns(self, row, length):
        """The columns of a straight snake of length cells in row, left to
        right from its leftmost (wrapping at the edge), or None. The food may
        lie on one of its cells and be drawn over it."""
        for first in range(COLUMNS):
            cells = {((first + i) % COLUMNS, row) for i in range(length)}
            hidden = cells - self.snake
            if self.snake <= cells and len(hidden) <= 1 and hidden <= {self.food}:
                return [(first + i) % COLUMNS for i in range(length)]
        return None

    def shows_a_new_game(self):
        """The start of a game: three cells side by side in the start row."""
        return self.straight_snake_columns(START_ROW, START_LENGTH) is not None

    def outline_pixels_not_in(self, box, colours):
        """How many pixels of a rectangle's outline (x, y, width, height) are
        in none of the colours."""
        x, y, w, h = box
        points = {(x + i, y) for i in range(w)} | {(x + i, y + h - 1) for i in range(w)}
        points |= {(x, y + j) for j in range(h)} | {(x + w - 1, y + j) for j in range(h)}
        width, height = self.image.size
        pixels = self.image.load()
        return sum(1 for (px, py) in points
                   if 0 <= px < width and 0 <= py < height and pixels[px, py] not in colours)

    def save(self, path):
        self.image.save(path)


class Display:
    """A private X server (Xvfb) on a display number of its own, optionally
    with a window manager on it: openbox (window_manager=True), or KWin,
    which tells a window its frame only once it is shown (window_manager=
    "kwin")."""

    def __init__(self, size=(1280, 1024), window_manager=False, workdir=None):
        self.size = size
        self.workdir = workdir or tempfile.mkdtemp(prefix="quorvel-e2e-")
        self._log = open(os.path.join(self.workdir, "xvfb.log"), "wb")
        reader, writer = os.pipe()
        self._server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "%dx%dx24" % size,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(writer,), stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log)
        os.close(writer)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([reader], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(reader, 16) if ready else b""
            if not chunk:
                os.close(reader)
                self.close()
                raise RuntimeError("Xvfb did not start: " + self.server_log())
            number += chunk
        os.close(reader)
        self.name = ":" + number.decode().strip()
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("XAUTHORITY", "WAYLAND_DISPLAY", "DESKTOP_SESSION")}
        self.env["DISPLAY"] = self.name
        self._window_manager = None
        self._mark = "%s %s" % (self.name, self.workdir)
        self._root = None
        if window_manager:
            self.start_window_manager("kwin" if window_manager == "kwin" else "openbox")

    @property
    def server_pid(self):
        return self._server.pid

    def server_log(self):
        with open(os.path.join(self.workdir, "xvfb.log"), errors="replace") as f:
            return f.read()

    def start_window_manager(self, name="openbox"):
        """Starts the window manager and waits until it manages windows.

        KWin says it is there (_NET_SUPPORTING_WM_CHECK) once it does.
        openbox says so first, and drops what a client asks of it in its
        first moments: a window mapped then never appeared, and neither did
        the game, whose toolkit waits for the answer to its question about
        the frame's size before it shows the frame. A window shown before
        openbox starts, which it takes over once it listens to every client,
        says when it does; the window then goes, and openbox is ready once it
        has taken it off its list of windows."""
        if name == "kwin":
            # On a session bus of its own, with a home of its own for its
            # settings, and without compositing, which Xvfb would do in software.
            # Without the desktop's crash handler (KDE_DEBUG): a KWin that
            # crashed was started again, on whatever display had the number
            # then, and took over from the next test's window manager.
            home = tempfile.mkdtemp(prefix="kwin-", dir=self.workdir)
            command = ["dbus-run-session", "kwin_x11", "--replace"]
            env = dict(self.env, HOME=home, XDG_RUNTIME_DIR=home, KWIN_COMPOSE="N", KDE_DEBUG="1")
        else:
            command, env = ["openbox", "--sm-disable"], self.env
        # A mark by which what it leaves running is found (window_manager_processes).
        env = dict(env, QUORVEL_E2E_WINDOW_MANAGER=self._mark)
        probe = window = None
        if name != "kwin":
            probe = subprocess.Popen(["xlogo", "-title", WM_PROBE_TITLE, "-geometry", "16x16+0+0"], env=self.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            if probe:
                window = wait_until(lambda: self._probe_window(probe), 20, "the probe window (xlogo) did not appear")
            log = open(os.path.join(self.workdir, name + ".log"), "wb")
            # A group of its own: KWin runs under the bus's process.
            self._window_manager = subprocess.Popen(command, env=env, start_new_session=True,
                                                    stdin=subprocess.DEVNULL, stdout=log, stderr=log)
            log.close()
            wait_until(lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
                       and (window is None or window in self.managed_windows()), 30,
                       "the window manager %s did not start: see %s.log" % (name, name))
        finally:
            if probe:
                stop_process(probe)
        if window is not None:
            wait_until(lambda: window not in self.managed_windows(), 10,
                       "the window manager %s kept the probe window (xlogo) on its list: see %s.log" % (name, name))

    def window_manager_processes(self):
        """The processes still running that the window manager started with
        (or that a crash handler started again from it), as ids."""
        mark = ("QUORVEL_E2E_WINDOW_MANAGER=" + self._mark).encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if mark not in f.read().split(b"\0"):
                        continue
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            if stat[stat.rindex(")") + 2] != "Z":
                found.append(int(entry))
        return found

    def _probe_window(self, probe):
        if probe.poll() is not None:
            raise AssertionError("the probe window's program (xlogo) ended with status %d" % probe.returncode)
        windows = self.find_windows(WM_PROBE_TITLE)
        return windows[0] if windows else None

    def managed_windows(self):
        """The windows the window manager manages (_NET_CLIENT_LIST)."""
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
        return {int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out.partition("#")[2])}

    def run(self, command, check=True, text=True):
        """Runs an X client on this display and returns its output."""
        result = subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=text, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(command), result.stderr))
        return result.stdout

    def xdotool(self, *args, check=True):
        return self.run(["xdotool"] + [str(a) for a in args], check=check)

    def find_windows(self, title):
        """Visible windows whose title is exactly title."""
        out = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % re.escape(title), check=False)
        return [int(line) for line in out.split()]

    def window_info(self, window):
        """xwininfo's fields of a window, or None once it is gone."""
        out = self.run(["xwininfo", "-id", str(window)], check=False)
        info = {}
        for line in out.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                info[key.strip()] = value.strip()
        return info or None

    def geometry(self, window):
        info = self.window_info(window)
        if info is None:
            return None
        return Geometry(int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                        int(info["Width"]), int(info["Height"]))

    def top_level_windows(self):
        """The root window's children, as ids."""
        out = self.run(["xwininfo", "-root", "-children"], check=False)
        return [int(m.group(1), 16) for m in re.finditer(r"^\s+(0x[0-9a-f]+)", out, re.M)]

    def root(self):
        if self._root is None:
            out = self.run(["xwininfo", "-root"])
            self._root = int(re.search(r"Window id: (0x[0-9a-f]+)", out).group(1), 16)
        return self._root

    def descendants(self, window):
        """The window and every window inside it, as ids."""
        out = self.run(["xwininfo", "-tree", "-id", str(window)], check=False)
        return {window} | {int(m.group(1), 16) for m in re.finditer(r"^\s+(0x[0-9a-f]+)", out, re.M)}

    def input_focus(self):
        """The X server's input focus, as XGetInputFocus reports it: a window
        id, or 1 (PointerRoot: keys go to the window under the pointer), or
        0 (none)."""
        out = self.xdotool("getwindowfocus", "-f", check=False).split()
        return int(out[0]) if out and out[0].isdigit() else 0

    def window_under_pointer(self):
        """The topmost shown top-level window under the pointer, or 0."""
        where = re.search(r"x:(\d+) y:(\d+)", self.xdotool("getmouselocation", check=False))
        if not where:
            return 0
        x, y = int(where.group(1)), int(where.group(2))
        shown = {int(w) for w in self.xdotool("search", "--onlyvisible", "--maxdepth", 1, "--name", "",
                                              check=False).split()}
        # xwininfo lists the root's children topmost first, each with its
        # size and absolute place last: "0x400001 ... 100x100+50+50  +50+50".
        out = self.run(["xwininfo", "-root", "-children"], check=False)
        for match in re.finditer(r"^\s+(0x[0-9a-f]+) .* (\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)$",
                                 out, re.M):
            window, width, height, left, top = [int(g, 0) for g in match.groups()]
            if window in shown and left <= x < left + width and top <= y < top + height:
                return window
        return 0

    def keys_go_to(self, window):
        """Whether the X server sends a key pressed now to the window (or a
        window inside it): the focus is on it, or on PointerRoot (no window
        manager) with the pointer over it."""
        focus = self.input_focus()
        if focus == 1:
            focus = self.window_under_pointer()
        return focus > 1 and focus in self.descendants(window)

    def wait_for_keyboard(self, window, what, timeout=20):
        """Waits until keys go to the window. A press made before would be
        lost, so that nothing could tell a fault from a race."""
        try:
            wait_until(lambda: self.keys_go_to(window), timeout, "", interval=0.1)
        except AssertionError:
            raise AssertionError("%s never got the keyboard focus (the X server's input focus: %s)"
                                 % (what, self.describe_focus())) from None

    def describe_focus(self):
        focus = self.input_focus()
        if focus == 1:
            return "PointerRoot, the pointer over window %d" % self.window_under_pointer()
        return "window %d" % focus if focus else "none"

    def popups(self):
        """The shown override-redirect windows: popup menus, and a window
        manager's own (openbox keeps a 1 x 1 one shown off the screen)."""
        found = set()
        for window in self.top_level_windows():
            info = self.window_info(window) or {}
            if info.get("Override Redirect State") == "yes" and info.get("Map State") == "IsViewable":
                found.add(window)
        return found

    def capture(self, window):
        """The window's pixels, in device pixels, as an RGB image."""
        data = self.run(["xwd", "-silent", "-id", str(window)], text=False)
        return parse_xwd(data)

    def point_at(self, geometry):
        # Without a window manager keys go to the window under the pointer.
        x, y = geometry.centre
        self.xdotool("mousemove", x, y)

    def close(self):
        try:
            if self._window_manager:
                stop_group(self._window_manager)
        finally:
            # After the window manager: a window manager that loses its
            # display as it ends may crash.
            stop_process(self._server)
            self._log.close()


class About:
    """The About dialog, open over the game."""

    def __init__(self, game, window):
        self.game = game
        self.display = game.display
        self.window = window
        self.geometry = self._settled_geometry()

    def _settled_geometry(self):
        # Its geometry may take a moment to settle after it appears.
        last = [None]

        def settled():
            now = self.display.geometry(self.window)
            same = now is not None and now == last[0]
            last[0] = now
            return now if same else None

        return wait_until(settled, 3, "the About dialog kept changing its size and place", interval=0.1)

    def is_open(self):
        return self.window in self.display.find_windows(ABOUT_TITLE)

    def capture(self):
        return self.display.capture(self.window)

    def layout(self):
        """The dialog's layout once it is drawn: its two links shown, and
        the same in two pictures running."""
        last = [None]

        def drawn():
            layout = DialogLayout(self.capture())
            same = last[0] is not None and layout.bands == last[0].bands
            last[0] = layout
            return layout if same and len(layout.links()) == 2 else None

        try:
            return wait_until(drawn, 5, "", interval=0.1)
        except AssertionError:
            raise AssertionError("the About dialog does not show its two links (it shows %d)"
                                 % len(last[0].links())) from None

    def links(self):
        """The centre of each link's text on the screen, top to bottom."""
        return [(self.geometry.x + x, self.geometry.y + y) for x, y in self.layout().links()]

    def click(self, point):
        self.display.xdotool("mousemove", point[0], point[1], "click", 1)

    def close_with_ok(self):
        x, y = self.layout().bottom_control()
        self.click((self.geometry.x + x, self.geometry.y + y))
        self._wait_closed("OK did not close the About dialog")

    def press(self, key):
        """Presses a key once, when the dialog holds the keyboard focus."""
        self.display.point_at(self.geometry)
        self.display.wait_for_keyboard(self.window, "the About dialog")
        self.display.xdotool("key", key)

    def close_with_key(self, key):
        self.press(key)
        self._wait_closed("%s was pressed once with the keyboard focus on the About dialog, and the dialog "
                          "did not close" % key)

    def close_with_escape(self):
        self.close_with_key("Escape")

    def _wait_closed(self, message):
        wait_until(lambda: not self.is_open(), 5, message)
        self.game.point_at_window()


class DialogLayout:
    """A dialog's controls as its picture shows them, in the theme's colours:
    its background is its commonest colour, each control or line of text a
    band of rows with something else on them. OK is the bottom band; its
    ordinary text is the colour of the top band's ink that stands furthest
    from the background, and a link is text in a hue of its own."""

    def __init__(self, image):
        self.image = image
        self.background = max(image.getcolors(image.width * image.height))[1]
        pixels = image.load()
        self.bands = []
        for y in range(image.height):
            xs = [x for x in range(image.width) if pixels[x, y] != self.background]
            if not xs:
                continue
            if self.bands and self.bands[-1][1] == y - 1:
                top, _, left, right = self.bands[-1]
                self.bands[-1] = (top, y, min(left, xs[0]), max(right, xs[-1]))
            else:
                self.bands.append((y, y, xs[0], xs[-1]))

    def bottom_control(self):
        """The centre of the bottom band: the OK button."""
        assert self.bands, "the dialog shows nothing but its background"
        top, bottom, left, right = self.bands[-1]
        return ((left + right) // 2, (top + bottom) // 2)

    def text_colour(self):
        top, bottom, left, right = self.bands[0]
        inks = self.image.crop((left, top, right + 1, bottom + 1)).getcolors(1 << 20)
        return max(inks, key=lambda ink: _distance(ink[1], self.background))[1]

    def links(self):
        """The centre of each run of rows, above OK, with pixels in a link's
        colour; the underline may stand a row or two below its text."""
        if not self.bands:
            return []
        above_ok = self.bands[-1][0]
        # Ordinary text, antialiased or in a box of its own, is as grey as
        # the background and the dialog's text: a link stands out in hue.
        grey = max(_chroma(self.background), _chroma(self.text_colour()))
        links = {colour for _, colour in self.image.getcolors(1 << 20) if _chroma(colour) > grey + 40}
        pixels = self.image.load()
        spans = []
        for y in range(above_ok):
            xs = [x for x in range(self.image.width) if pixels[x, y] in links]
            if not xs:
                continue
            if spans and y - spans[-1][1] <= 3:
                top, _, left, right = spans[-1]
                spans[-1] = (top, y, min(left, xs[0]), max(right, xs[-1]))
            else:
                spans.append((y, y, xs[0], xs[-1]))
        return [((left + right) // 2, (top + bottom) // 2) for top, bottom, left, right in spans]


def _distance(a, b):
    return sum((p - q) ** 2 for p, q in zip(a, b)) ** 0.5


def _chroma(colour):
    """How far a colour stands from grey."""
    return max(colour) - min(colour)


class Game:
    """The program, started on a display, and what a player can do to it."""

    # The display scale it runs at, and under Wine the prefix it runs in
    # (conftest.py's start_game says which).
    scale = 1
    wine = None

    def __init__(self, display, command, env=None, workdir=None):
        self.display = display
        self.workdir = workdir or display.workdir
        self.stderr_path = os.path.join(self.workdir, "program.stderr")
        self.stdout_path = os.path.join(self.workdir, "program.stdout")
        env_all = dict(display.env)
        env_all.update(env or {})
        self.launched = time.monotonic()
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(command, env=env_all, stdin=subprocess.DEVNULL,
                                            stdout=out, stderr=err, start_new_session=True)
        try:
            self.window = wait_until(self._first_window, 20, "no window titled %s appeared" % TITLE)
        except AssertionError as failure:
            ended = self.process.poll() is not None
            self.stop()
            if ended:
                raise
            # What the program said, such as Wine's errors, says why.
            raise AssertionError("%s; its stderr: %r" % (failure, self.stderr()[-2000:])) from None
        except BaseException:
            self.stop()
            raise
        self._menu_bar = None
        self.point_at_window()

    def _first_window(self):
        if self.process.poll() is not None:
            raise AssertionError("the game ended before it showed a window (status %d); its stderr: %r; "
                                 "its stdout: %r" % (self.process.returncode, self.stderr()[-2000:],
                                                     self.stdout()[-1000:]))
        windows = self.display.find_windows(TITLE)
        return windows[0] if windows else None

    @property
    def pid(self):
        return self.process.pid

    # What the player sees.

    def title(self):
        return self.display.xdotool("getwindowname", self.window, check=False).strip()

    def geometry(self):
        return self.display.geometry(self.window)

    def capture_window(self):
        return self.display.capture(self.window)

    def menu_bar_height(self, image=None):
        """Where the canvas starts, in device pixels: the first row that
        leaves the menu bar's colour at the left edge (where no menu title
        is) and is stone texture, not flat. None while nothing is painted."""
        image = image or self.capture_window()
        menu = image.getpixel((0, 0))
        strip = min(4, image.width)
        for y in range(image.height):
            if set(image.crop((0, y, strip, y + 1)).getdata()) == {menu}:
                continue
            if distinct_colours(image, (0, y, image.width, y + 1)) > 12:
                return y
        return None

    def menu_bar_text(self, image=None):
        """The first and last row of the menu bar's text (the rows above the
        canvas that are not one colour throughout), and the canvas's first
        row; None while nothing is painted."""
        image = image or self.capture_window()
        top = self.menu_bar_height(image)
        if top is None:
            return None
        text = [y for y in range(top) if distinct_colours(image, (0, y, image.width, y + 1)) > 1]
        return (text[0], text[-1], top) if text else (None, None, top)

    def canvas_box(self, image):
        if self._menu_bar is None:
            self._menu_bar = self.menu_bar_height(image)
        top = self._menu_bar or 0
        return (0, top, image.width, image.height)

    def look(self):
        """The canvas as it is on the screen now, in device pixels."""
        taken = time.monotonic()
        image = self.capture_window()
        if self._menu_bar is None:
            self._menu_bar = self.menu_bar_height(image)
            if self._menu_bar is None:
                return Picture(Image.new("RGB", (0, 0)), taken)
        return Picture(image.crop(self.canvas_box(image)), taken)

    def wait_for(self, condition, message, timeout=5):
        """The first picture of the canvas for which condition holds. The
        message may be a function of the last picture seen."""
        last = []

        def check():
            last[:] = [self.look()]
            return last[0] if condition(last[0]) else None

        try:
            return wait_until(check, timeout, "")
        except AssertionError:
            raise AssertionError(message(last[0]) if callable(message) else message) from None

    def wait_for_snake(self):
        # The window can be mapped before its first paint.
        return self.wait_for(lambda p: p.has_snake, "no snake was painted", timeout=10)

    def texture_reaches_the_edges(self):
        """Whether the stone texture shows along the canvas's left, right and
        bottom edges, and which edge it misses if not."""
        image = self.capture_window()
        top = self.canvas_box(image)[1]
        w, h = image.size
        edges = {"left": (0, top, 4, h), "right": (w - 4, top, w, h), "bottom": (0, h - 4, w, h)}
        for name, box in edges.items():
            if distinct_colours(image, box) <= 12:
                return name
        return None

    # What the player does.

    def point_at_window(self):
        geometry = self.geometry()
        if geometry:
            self.display.point_at(geometry)

    def press(self, *keys, delay_ms=None):
        args = ["key"]
        if delay_ms is not None:
            args += ["--delay", delay_ms]
        self.display.xdotool(*(args + list(keys)))

    def wait_for_keyboard(self):
        """Waits until the X server sends keys to the game's window."""
        self.display.wait_for_keyboard(self.window, "the game's window")

    def press_once(self, key, condition, effect, timeout=10):
        """Presses a key once, when the game's window holds the keyboard
        focus, and returns what condition returns once it holds; fails if it
        does not within the timeout, since the press then was lost or did
        nothing. effect says what it should have done."""
        self.wait_for_keyboard()
        self.press(key)
        return wait_until(condition, timeout,
                          "%s was pressed once with the keyboard focus on the game's window, and %s"
                          % (key, effect))

    def hold(self, key, seconds):
        """Holds a key down long enough for the keyboard to repeat it."""
        self.display.xdotool("keydown", key)
        time.sleep(seconds)
        self.display.xdotool("keyup", key)

    def steer(self, key, way):
        """Presses an arrow key once and waits until the snake is seen to go
        up or down ("up" or "down") from where it lies; returns that picture."""
        start = self.wait_for_snake()
        top, bottom = start.snake_rows
        moved = {"up": lambda now: now.has_snake and now.snake_rows[0] < top,
                 "down": lambda now: now.has_snake and now.snake_rows[1] > bottom}[way]
        return self.press_and_see(key, moved, "the snake did not go %s" % way)

    def new_game(self):
        """Ctrl+N; returns the new game's first picture."""
        return self.press_and_see("ctrl+n", lambda p: p.shows_a_new_game(), "no new game started")

    def press_and_see(self, key, condition, effect):
        """Presses a key once and returns the first picture of the canvas
        that shows condition."""
        def seen():
            picture = self.look()
            return picture if condition(picture) else None

        return self.press_once(key, seen, effect)

    def resize(self, width, height):
        self.display.xdotool("windowsize", self.window, width, height)
        self._menu_bar = None
        self.point_at_window()

    def resize_and_settle(self, width, height):
        """Resizes the frame and returns its size once it has settled."""
        self.resize(width, height)
        last = [None]

        def settled():
            now = self.geometry()
            same = now is not None and last[0] is not None and \
                (now.width, now.height) == (last[0].width, last[0].height)
            last[0] = now
            return (now.width, now.height) if same else None

        return wait_until(settled, 3, "the window kept changing its size", interval=0.1)

    def open_file_menu(self):
        """Opens the File menu by the keyboard with its first item, New,
        chosen: F10 opens it with nothing chosen yet, and Down chooses."""
        self.wait_for_keyboard()
        shown = self.display.popups()
        self.press("F10")
        wait_until(lambda: self.display.popups() - shown, 10,
                   "F10 was pressed once with the keyboard focus on the game's window, and no menu opened")
        self.press("Down")

    def open_about(self):
        """File > About... by the keyboard: one step down from New (the
        separator is passed over)."""
        self.open_file_menu()
        self.press("Down", "Return")
        window = wait_until(lambda: (self.display.find_windows(ABOUT_TITLE) or [None])[0], 20,
                            "File > About... showed no '%s' dialog" % ABOUT_TITLE)
        return About(self, window)

    # How the program ends.

    def is_running(self):
        return self.process.poll() is None

    def quit_with_alt_f4(self):
        """Alt+F4, as a player would; the program must end with status 0."""
        self.point_at_window()
        self.press_once("alt+F4", lambda: not self.is_running(), "the game did not end")
        status = self.exit_status()
        assert status == 0, "the game ended with status %d after Alt+F4" % status

    def quit_with_file_exit(self):
        """File > Exit, the File menu's last item, by the keyboard (one step
        up from New wraps round to it); the program must end with status 0."""
        self.point_at_window()
        self.open_file_menu()
        self.press("Up", "Return")
        wait_until(lambda: not self.is_running(), 5, "File > Exit did not end the game")
        status = self.exit_status()
        assert status == 0, "the game ended with status %d after File > Exit" % status

    def exit_status(self, timeout=10):
        """The program's exit status, once it has ended."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the game did not end") from None

    def stderr(self):
        with open(self.stderr_path, errors="replace") as f:
            return f.read()

    def stdout(self):
        with open(self.stdout_path, errors="replace") as f:
            return f.read()

    def peak_memory_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def executable(self):
        return os.readlink("/proc/%d/exe" % self.pid)

    def other_windows(self):
        """Names of the shown top-level windows that are neither the frame nor
        the About dialog (an assert dialog, say). Popup menus are let be:
        they are override-redirect windows of the frame's own menu bar."""
        names = []
        shown = self.display.xdotool("search", "--onlyvisible", "--maxdepth", 1, "--name", "", check=False)
        for window in (int(w) for w in shown.split()):
            if window in (self.window, self.display.root()):
                continue
            info = self.display.window_info(window)
            if not info or info.get("Map State") != "IsViewable" or \
                    info.get("Override Redirect State") == "yes":
                continue
            name = self.display.xdotool("getwindowname", window, check=False).strip()
            if name != ABOUT_TITLE:
                names.append(name)
        return names

    def window_icons(self):
        """The window's icon pictures (_NET_WM_ICON) as RGBA images."""
        out = self.display.run(["xprop", "-notype", "-id", str(self.window), "32c", "_NET_WM_ICON"])
        if "=" not in out:
            return []
        values = [int(v) for v in out.split("=", 1)[1].split(",")]
        icons = []
        while len(values) >= 2:
            width, height = values[0], values[1]
            argb, values = values[2:2 + width * height], values[2 + width * height:]
            icon = Image.new("RGBA", (width, height))
            icon.putdata([((v >> 16) & 255, (v >> 8) & 255, v & 255, (v >> 24) & 255) for v in argb])
            icons.append(icon)
        return icons

    def window_class(self):
        return self.display.run(["xprop", "-id", str(self.window), "WM_CLASS"], check=False)

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


class WineGame(Game):
    """The Windows build under Wine: as on Windows, F10 only marks the menu
    bar, and Down opens the menu with its first item chosen."""

    def open_file_menu(self):
        self.wait_for_keyboard()
        shown = self.display.popups()
        self.press("F10", "Down")
        wait_until(lambda: self.display.popups() - shown, 10,
                   "F10 and Down were pressed once with the keyboard focus on the game's window, "
                   "and no menu opened")


# The display scales Windows offers, as the dots per inch Wine reads them
# (LogPixels): 100% is 96.
WINDOWS_SCALES = {1: 96, 1.25: 120, 1.5: 144, 1.75: 168, 2: 192}
LOG_PIXELS_KEYS = ("HKCU\\Control Panel\\Desktop",
                   "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts")


def windows_scale(text):
    """A display scale as a command line gives it (1.5, 150%, 150), checked
    against those Windows offers."""
    text = str(text).strip()
    value = float(text.rstrip("%"))
    if text.endswith("%") or value > 4:
        value /= 100
    if value not in WINDOWS_SCALES:
        raise ValueError("no display scale %s: Windows offers %s" % (
            text, ", ".join("%d%%" % round(s * 100) for s in WINDOWS_SCALES)))
    return value


# What Wine's desktop process prints, with the explorer channel traced, as
# it enters its message loop.
DESKTOP_READY = "trace:explorer:manage_desktop desktop message loop starting"


def start_wine_desktop(env, stderr_path, timeout=60, server=None):
    """Starts Wine's desktop process with env (its prefix, home and display)
    and waits until it is ready: its display driver loaded, its desktop
    window made, its message loop about to run. Returns the process, which
    runs on in a session of its own until its server ends. Its stderr goes
    to stderr_path. server is the pid of the prefix's server where the
    caller started it: once that has ended, the desktop cannot come.

    Left to the first program, Wine starts the desktop itself and waits for
    it 10 s at most (get_desktop_window in win32u); on a busy machine it
    came later, and the program got no display driver, showed no window
    and ended ("The explorer process failed to start"). A program that
    finds the desktop's window made waits for the desktop to answer,
    however long that takes.

    The tests' driver (WinePrefix.start_desktop), the benchmark and
    scripts/windows/ctest.sh (through wine_desktop.py) all start it here."""
    env = dict(env)
    # Explorer's own trace says when it is ready (manage_desktop in
    # programs/explorer/desktop.c): it is printed once the desktop window is
    # made, right before the message loop.
    env["WINEDEBUG"] = env.get("WINEDEBUG", "-all") + ",trace+explorer"
    with open(stderr_path, "wb") as err:
        # The program and command line that Wine starts the desktop with; by
        # its full path, as Wine looks a bare name up through another
        # program of its own (start.exe).
        desktop = subprocess.Popen(["wine", "C:\\windows\\system32\\explorer.exe", "/desktop"], env=env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err,
                                   start_new_session=True)

    def said():
        with open(stderr_path, errors="replace") as f:
            return f.read()

    def ready():
        if DESKTOP_READY in said():
            return True
        if desktop.poll() is not None:
            raise AssertionError("Wine's desktop process ended (status %d) before it was ready; its stderr: %r"
                                 % (desktop.returncode, said()[-2000:]))
        if server is not None:
            try:
                os.kill(server, 0)
            except ProcessLookupError:
                raise AssertionError("Wine's server (pid %d) ended before the desktop was ready; its stderr: %r"
                                     % (server, said()[-2000:])) from None
        return False

    try:
        # The stderr's end is in the message: a caller's scratch folder may
        # be gone by the time someone reads the failure.
        wait_until(ready, timeout, lambda: "Wine's desktop process was not ready within %d s; its stderr (%s): %r"
                   % (timeout, stderr_path, said()[-2000:]), interval=0.1)
    except BaseException:
        stop_process(desktop)
        raise
    return desktop


class WinePrefix:
    """A Windows of its own for the Windows build: a Wine prefix in a
    throwaway folder, made quietly (no offer to install Mono or Gecko, no
    menu entries or file associations written for the host, no debug
    output but Wine's errors), with a throwaway HOME so that nothing lands in the real one.

    scale is its display scale (1, 1.25, 1.5, 1.75 or 2): Windows' dots per inch
    (LogPixels, 96 at 100%), which every program of the prefix started
    afterwards reads, as on a machine set to that scale."""

    def __init__(self, folder, scale=1):
        if scale not in WINDOWS_SCALES:
            raise ValueError("no display scale %r: Windows offers %s" % (scale, sorted(WINDOWS_SCALES)))
        self.scale = scale
        self.log_pixels = WINDOWS_SCALES[scale]
        self.folder = folder
        self.path = os.path.join(folder, "prefix")
        self._desktop = None
        home = os.path.join(folder, "home")
        os.makedirs(home, exist_ok=True)
        self.env = {"WINEPREFIX": self.path, "WINEARCH": "win64", "HOME": home,
                    # Wine's errors only: a program that ends before its
                    # window shows says why in its stderr. Led by -all, so
                    # that Debian's wine script neither runs dpkg nor adds
                    # its hint about wine32 to that stderr on each start.
                    "WINEDEBUG": "-all,err+all",
                    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"}
        # A copy of a prefix made once, without a display: making one takes
        # Wine 10 to 16 s.
        subprocess.run(["bash", PREFIX_SCRIPT, self.path, home], stdin=subprocess.DEVNULL, check=True,
                       timeout=300)
        # Links go to the desktop's handlers through the freedesktop tools
        # alone; by default Wine tries /usr/bin/open first for mail, which
        # on Debian is run-mailcap, and it cannot open a URL.
        for kind, tool in (("Browsers", "xdg-open"), ("Mailers", "xdg-email")):
            self.run(["wine", "reg", "add", "HKCU\\Software\\Wine\\WineBrowser", "/v", kind, "/d", tool, "/f"])
        # Wine reads the user's and the machine's value, and a program
        # reads them at its start: set both before anything runs.
        for key in LOG_PIXELS_KEYS:
            self.run(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD",
                      "/d", str(self.log_pixels), "/f"])
        self.stop_server()

    def environment(self):
        """For Wine's commands that need no display."""
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(self.env)
        return env

    def run(self, command, timeout=60, check=True):
        """Runs a Wine command (wine, wineboot, ...) without a display to its
        end; returns its standard output."""
        result = subprocess.run(command, env=self.environment(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError("%s failed (status %d): %s"
                               % (" ".join(command), result.returncode, result.stderr.decode(errors="replace")))
        return result.stdout.decode(errors="replace")

    def unix_path(self, windows_path):
        """Where a path on drive C: lies on this machine."""
        drive, _, rest = windows_path.partition(":")
        assert drive.upper() == "C", "not a path on drive C: %s" % windows_path
        return os.path.join(self.path, "drive_c", *[p for p in rest.split("\\") if p])

    def registry_key(self, key):
        """The values of a registry key as {name: (type, data)}, or None if
        there is no such key."""
        result = subprocess.run(["wine", "reg", "query", key], env=self.environment(),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=60)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.decode(errors="replace").splitlines():
            match = re.match(r"^    (.*?)    (REG_\w+)    (.*)$", line.rstrip("\r"))
            if match:
                values[match.group(1)] = (match.group(2), match.group(3))
        return values

    def start_desktop(self, display, env=None, workdir=None, timeout=60):
        """Starts Wine's desktop process on the display, as a session has it
        running before a player starts anything, and waits until it is
        ready (start_wine_desktop). env adds to the prefix's environment, as
        for the program to come. Ends what ran in the prefix before: the
        desktop stays on the display of its server's first program. What
        the desktop, wineboot and Wine's services print goes to
        desktop.stderr in workdir."""
        self.stop_server()
        env_all = dict(display.env)
        env_all.update(self.env)
        env_all.update(env or {})
        try:
            self._desktop = start_wine_desktop(env_all, os.path.join(workdir or display.workdir, "desktop.stderr"),
                                               timeout)
        except BaseException:
            self.stop_server()
            raise

    def wait_for_programs(self, timeout=300):
        """Waits until every Windows program of the prefix has ended of its
        own accord: Wine's server then ends the desktop and the services,
        and itself. The timeout only guards against a program that hangs."""
        subprocess.run(["wineserver", "-w"], env=self.environment(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout, check=True)

    def stop_server(self):
        """Ends every Windows program of the prefix and its server, so that
        nothing runs on into the next test."""
        def server_gone():
            # wineserver -k fails once there is no server left to end.
            return subprocess.run(["wineserver", "-k"], env=self.environment(), stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  timeout=60).returncode != 0

        wait_until(server_gone, 30, "Wine's server for %s did not end" % self.path, interval=0.2)
        # The server ended the desktop with every other program.
        if self._desktop:
            stop_process(self._desktop)
            self._desktop = None


def same_pixels(a, b):
    """Two RGBA pictures equal pixel for pixel, fully transparent pixels
    equal whatever their colour."""
    def visible(image):
        return [p if p[3] else (0, 0, 0, 0) for p in image.convert("RGBA").getdata()]
    return a.size == b.size and visible(a) == visible(b)

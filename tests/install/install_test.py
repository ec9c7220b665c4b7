#!/usr/bin/env python3
"""What `cmake --install` puts on a desktop, checked in a scratch root.

The build is installed with the package's prefix (/usr) under a temporary
DESTDIR, then checked as a desktop and a software centre would see it: the
exact list of files (no test programs), a menu entry and metainfo that their
validators accept and that agree on one application id, and theme icons that
are the window icon's picture, sharp at every size.

The version and the homepage are stated once, in CMake's project(); the
metainfo, NEWS.md, the Debian package's changelog, control and copyright
must agree, and the newest release must have one date in all three that
write it down.

    install_test.py BUILD_DIR PROJECT_VERSION HOMEPAGE [unittest arguments]
"""

import configparser
import datetime
import email.utils
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, os.pardir, os.pardir))
APP_ID = "org.example.Quorvel"
ICON_SIZES = (16, 32, 48, 64, 128, 256)

build_dir = None
project_version = None
homepage = None
root = None         # the scratch DESTDIR
usr = None          # root + /usr, the installed prefix


def setUpModule():
    global root, usr
    root = tempfile.mkdtemp(prefix="quorvel-install-")
    usr = os.path.join(root, "usr")
    subprocess.run(["cmake", "--install", build_dir, "--prefix", "/usr"],
                   env=dict(os.environ, DESTDIR=root), check=True,
                   stdout=subprocess.DEVNULL)


def tearDownModule():
    shutil.rmtree(root, ignore_errors=True)


def run(*command):
    """Runs a validator and shows its output in the test log."""
    result = subprocess.run(command, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    print("$ %s (exit %d)\n%s" % (" ".join(command), result.returncode,
                                  result.stdout), flush=True)
    return result


def desktop_entry():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str            # keys are case-sensitive
    parser.read(os.path.join(usr, "share/applications", APP_ID + ".desktop"))
    return parser["Desktop Entry"]


def metainfo_path():
    return os.path.join(usr, "share/metainfo", APP_ID + ".metainfo.xml")


class Files(unittest.TestCase):
    def test_installs_exactly_the_game_and_its_desktop_files(self):
        with open(os.path.join(HERE, "installed_files.txt")) as f:
            expected = sorted(line.strip() for line in f if line.strip())
        found = sorted(os.path.relpath(os.path.join(d, name), usr)
                       for d, _, names in os.walk(root) for name in names)
        self.assertEqual(found, expected)

    def test_game_is_executable_and_copyright_is_the_licence(self):
        self.assertTrue(os.access(os.path.join(usr, "bin/quorvel"), os.X_OK))
        with open(os.path.join(SOURCE, "LICENSE")) as licence, \
                open(os.path.join(usr, "share/doc/quorvel/copyright")) as copy:
            self.assertEqual(copy.read(), licence.read())


class ManualPage(unittest.TestCase):
    def test_renders_without_warnings_in_section_6_with_the_version(self):
        page = os.path.join(usr, "share/man/man6/quorvel.6")
        result = subprocess.run(["man", "--warnings=w", "-l", "-Tutf8", page],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, env=dict(os.environ, MANWIDTH="80"))
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, "")
        with open(page) as f:
            title = f.readline().split('"')
        self.assertEqual(title[0].split()[:3], [".TH", "QUORVEL", "6"])
        self.assertEqual(title[1], "Quorvel " + project_version)


class DesktopEntry(unittest.TestCase):
    def test_validator_reports_nothing(self):
        result = run("desktop-file-validate",
                     os.path.join(usr, "share/applications", APP_ID + ".desktop"))
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, "")

    def test_starts_the_installed_game_without_arguments(self):
        entry = desktop_entry()
        # No field codes or options: the game takes no command line.
        self.assertEqual(entry["Exec"], "quorvel")
        self.assertTrue(os.access(os.path.join(usr, "bin", entry["Exec"]),
                                  os.X_OK))
        self.assertEqual(entry["Type"], "Application")

    def test_lists_the_game_under_arcade_games_with_the_theme_icon(self):
        entry = desktop_entry()
        self.assertEqual(entry["Categories"].split(";"),
                         ["Game", "ArcadeGame", ""])
        self.assertEqual(entry["Icon"], APP_ID)
        # The program names its windows with the same id (see app/app.cpp).
        self.assertEqual(entry["StartupWMClass"], APP_ID)
        for size in ICON_SIZES:
            with self.subTest(size=size):
                self.assertTrue(os.path.isfile(os.path.join(
                    usr, "share/icons/hicolor/%dx%d/apps" % (size, size),
                    entry["Icon"] + ".png")))


class Metainfo(unittest.TestCase):
    def test_validator_passes(self):
        self.assertEqual(run("appstreamcli", "validate", "--no-net",
                             metainfo_path()).returncode, 0)

    def test_tree_validator_finds_the_launchable_entry(self):
        # validate-tree also checks that the desktop entry it names is there.
        self.assertEqual(run("appstreamcli", "validate-tree", "--no-net",
                             usr).returncode, 0)

    def test_names_the_same_application_and_release(self):
        component = ET.parse(metainfo_path()).getroot()
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable"), APP_ID + ".desktop")
        self.assertEqual(component.findtext("provides/binary"),
                         desktop_entry()["Exec"])
        self.assertEqual(component.findtext("project_license"), "MIT")
        self.assertEqual(component.find("releases/release").get("version"),
                         project_version)
        self.assertTrue(component.findtext("screenshots/screenshot/image")
                        .endswith("/docs/screenshot.png"))


def debian_field(name, path):
    """A field of the first paragraph of a debian/ control-style file."""
    with open(os.path.join(SOURCE, "debian", path)) as f:
        for line in f:
            if not line.strip():
                break
            if line.startswith(name + ":"):
                return line.split(":", 1)[1].strip()
    return None


def newest_releases():
    """Where each release is written down, the newest as {where: (version,
    date)}: debian/changelog's top entry, the metainfo's first <release>,
    NEWS.md's first version heading ("## 1.0 (2026-12-17)")."""
    found = {}
    with open(os.path.join(SOURCE, "debian", "changelog")) as f:
        changelog = f.read()
    match = re.match(r"quorvel \(([^)]+)\) ", changelog)
    date = re.search(r"^ -- .*>  (.+)$", changelog, re.M)
    found["debian/changelog"] = (
        match and match.group(1),
        date and email.utils.parsedate_to_datetime(date.group(1))
        .astimezone(datetime.timezone.utc).date().isoformat())
    release = ET.parse(os.path.join(SOURCE, "data", APP_ID + ".metainfo.xml")) \
        .getroot().find("releases/release")
    found["the metainfo's <release>"] = (
        None if release is None else release.get("version"),
        None if release is None else release.get("date"))
    with open(os.path.join(SOURCE, "NEWS.md")) as f:
        heading = re.search(r"^## (\S+) \((\d{4}-\d\d-\d\d)\)$", f.read(), re.M)
    found["NEWS.md"] = heading.groups() if heading else (None, None)
    return found


class Facts(unittest.TestCase):
    """One version and one homepage everywhere they are written down."""

    def test_newest_release_everywhere_is_the_project_version(self):
        # The About dialog, the manual page and the Windows files take the
        # version from project() at build time; these are written by hand.
        for where, (version, _) in newest_releases().items():
            with self.subTest(where=where):
                self.assertEqual(version, project_version,
                                 "%s's newest release is not project()'s version" % where)

    def test_newest_release_has_one_date(self):
        dates = {where: date for where, (_, date) in newest_releases().items()}
        self.assertNotIn(None, dates.values(), dates)
        self.assertEqual(len(set(dates.values())), 1,
                         "the newest release's date differs: %s" % dates)

    def test_news_tells_players_then_packagers(self):
        with open(os.path.join(SOURCE, "NEWS.md")) as f:
            sections = re.split(r"^## ", f.read(), flags=re.M)
        self.assertGreater(len(sections), 1, "NEWS.md has no version section")
        newest = sections[1]
        headings = re.findall(r"^### (.+)$", newest, re.M)
        self.assertEqual(headings, ["For players", "For packagers"],
                         "NEWS.md's newest section: " + newest.splitlines()[0])
        release = ET.parse(os.path.join(SOURCE, "data", APP_ID + ".metainfo.xml")) \
            .getroot().find("releases/release")
        self.assertTrue("".join(release.find("description").itertext()).strip(),
                        "the metainfo's newest <release> says nothing")

    def test_every_homepage_is_the_project_homepage(self):
        component = ET.parse(os.path.join(SOURCE, "data", APP_ID + ".metainfo.xml")) \
            .getroot()
        found = {
            "metainfo url": component.findtext("url[@type='homepage']"),
            "debian/control Homepage": debian_field("Homepage", "control"),
            "debian/copyright Source": debian_field("Source", "copyright"),
        }
        for where, url in found.items():
            with self.subTest(where=where):
                self.assertEqual(url, homepage)
        self.assertTrue(component.findtext("screenshots/screenshot/image")
                        .startswith(homepage))


def read_png(path):
    """Decodes with ImageMagick, not with the code that wrote the file."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          stdout=subprocess.PIPE, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"],
                         check=True, stdout=subprocess.PIPE).stdout
    pixels = [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]
    return width, height, [pixels[y * width:(y + 1) * width]
                           for y in range(height)]


def read_xpm(path):
    """The window icon's arrays: {size: rows of RGBA}, and every colour used."""
    with open(path) as f:
        text = f.read()
    icons, colours = {}, set()
    for body in re.findall(r"\{(.*?)\}", text, re.S):
        strings = re.findall(r'"([^"]*)"', body)
        width, height, count, _ = map(int, strings[0].split())
        palette = {}
        for line in strings[1:1 + count]:
            key, value = line[0], line.split()[-1]
            palette[key] = ((0, 0, 0, 0) if value == "None" else
                            tuple(bytes.fromhex(value[1:])) + (255,))
        colours |= set(palette.values())
        icons[width] = [[palette[k] for k in row]
                        for row in strings[1 + count:1 + count + height]]
    return icons, colours


RED, BLUE, YELLOW = (0xD9, 0x26, 0x2B, 255), (0x1F, 0x3A, 0x99, 255), \
    (0xF7, 0xC8, 0x15, 255)
CLEAR = (0, 0, 0, 0)

# Where the picture puts each square's face, as fractions of the icon's side
# (worked out for 16, 32, 48, 64, 128 and 256): red lower left, blue top middle, yellow
# right, on a clear ground at three corners.
PICTURE = [
    ((0.3, 0.9), RED),
    ((0.4, 0.15), BLUE),
    ((0.8, 0.5), YELLOW),
    ((0.0, 0.0), CLEAR),
    ((1.0, 0.0), CLEAR),
    ((1.0, 1.0), CLEAR),
]


class Icons(unittest.TestCase):
    def setUp(self):
        self.window_icons, self.window_colours = read_xpm(
            os.path.join(SOURCE, "resources/quorvel_icon.xpm"))

    def theme_icon(self, size):
        return read_png(os.path.join(
            usr, "share/icons/hicolor/%dx%d/apps" % (size, size),
            APP_ID + ".png"))

    def test_every_size_is_sharp(self):
        # A scaled picture would blend: partial alpha or colours between
        # the window icon's own.
        for size in ICON_SIZES:
            with self.subTest(size=size):
                width, height, rows = self.theme_icon(size)
                self.assertEqual((width, height), (size, size))
                stray = {p for row in rows for p in row
                         if p[3] == 255 and p not in self.window_colours
                         or p[3] not in (0, 255)}
                self.assertEqual(stray, set())

    def test_every_size_shows_the_same_picture(self):
        for size in ICON_SIZES:
            _, _, rows = self.theme_icon(size)
            for (fx, fy), colour in PICTURE:
                x, y = min(int(fx * size), size - 1), min(int(fy * size), size - 1)
                with self.subTest(size=size, x=x, y=y):
                    pixel = rows[y][x]
                    self.assertEqual(pixel if pixel[3] else CLEAR, colour)

    def test_window_icon_sizes_match_it_pixel_for_pixel(self):
        for size, expected in sorted(self.window_icons.items()):
            with self.subTest(size=size):
                _, _, rows = self.theme_icon(size)
                self.assertEqual([[p if p[3] else CLEAR for p in row]
                                  for row in rows], expected)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    build_dir, project_version, homepage = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)

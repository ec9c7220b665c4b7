"""What a Windows player downloads, tried under Wine: the installer
(quorvel-VERSION-setup.exe) installs silently, the installed game starts from
its Start-menu shortcut, and the silent uninstall leaves nothing behind; run
by hand at 100% and at 200%, its welcome and finish pages show the game's own
picture, sharp at that scale; the portable zip holds the game, its licence
and a readme, and the game starts from it.

    python3 -m pytest tests/e2e/test_windows_package.py --windows-program build-windows/quorvel.exe

The packages are looked for in package/ beside the program, where the
build's windows_package target puts them.
"""

import os
import re
import runpy
import signal
import subprocess
import zipfile

import pytest
from PIL import Image, ImageChops

import driver
import windows_files

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
INSTALL_DIR = "C:\\Program Files\\Quorvel"
SHORTCUT = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Quorvel.lnk"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvel"


def project():
    """The name, version and homepage as project() in CMakeLists.txt states them."""
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        match = re.search(r'project\((\w+) VERSION (\S+) HOMEPAGE_URL "([^"]+)"', f.read())
    assert match, "no project() with a version and homepage in CMakeLists.txt"
    return match.groups()


@pytest.fixture
def package(windows_program):
    """The folder with the installer and the zip."""
    folder = os.path.join(os.path.dirname(windows_program), "package")
    _, version, _ = project()
    names = {"setup": "quorvel-%s-setup.exe" % version, "zip": "quorvel-%s-windows-x86_64.zip" % version}
    paths = {kind: os.path.join(folder, name) for kind, name in names.items()}
    for path in paths.values():
        if not os.path.isfile(path):
            pytest.fail("no %s (build the windows_package target)" % path)
    return paths


def same_icons(a, b):
    return a.keys() == b.keys() and all(driver.same_pixels(a[size], b[size]) for size in a)


def check_icon_and_version(path, game_icons, name, version, publisher):
    label = os.path.basename(path)
    icons = windows_files.icon_group(path)
    assert same_icons(icons, game_icons), \
        "%s does not carry the game's icon: sizes %s against the game's %s, or other pixels" \
        % (label, sorted(icons), sorted(game_icons))
    strings = windows_files.version_strings(path)
    for key, want in (("ProductName", name), ("ProductVersion", version), ("CompanyName", publisher)):
        assert strings.get(key) == want, "%s's version information gives %s %r, not %r" \
            % (label, key, strings.get(key), want)


def drive_c_files(wine):
    """Every file and folder on drive C:, by its path below it."""
    top = os.path.join(wine.path, "drive_c")
    found = set()
    for folder, dirs, files in os.walk(top):
        for entry in dirs + files:
            found.add(os.path.relpath(os.path.join(folder, entry), top))
    return found


def registry_lines_naming_the_game(wine):
    """The lines of the prefix's registry files that name the game (the
    server writes them out when it ends)."""
    wine.stop_server()
    lines = set()
    for name in ("system.reg", "user.reg", "userdef.reg"):
        with open(os.path.join(wine.path, name), errors="replace") as f:
            # A key's line ends in the time it was last written: leave it out.
            lines |= {re.sub(r"^(\[.*\]) \d+$", r"\1", line.strip()) for line in f if "quorvel" in line.lower()}
    return lines


def in_user_temp(path):
    # Where a program's temporary files go: C:\users\NAME\Temp under Wine 8
    # (Debian 12), C:\users\NAME\AppData\Local\Temp under Wine 10 (Debian 13).
    parts = path.split(os.sep)
    if len(parts) < 3 or parts[0] != "users":
        return False
    return parts[2] == "Temp" or (len(parts) >= 5 and parts[2:5] == ["AppData", "Local", "Temp"])


def test_install_start_and_uninstall_leave_nothing_behind(wine, start_game, package, windows_program):
    name, version, homepage = project()
    game_icons = windows_files.icon_group(windows_program)
    assert game_icons, "the game's .exe carries no icon"
    publisher = windows_files.version_strings(windows_program).get("CompanyName")
    assert publisher, "the game's version information names no company"
    check_icon_and_version(package["setup"], game_icons, name, version, publisher)

    files_before = drive_c_files(wine)
    registry_before = registry_lines_naming_the_game(wine)

    # A silent install: the game and its licence under Program Files, an
    # uninstaller, the shortcut and the uninstall entry.
    wine.run(["wine", package["setup"], "/S"], timeout=120)
    installed = wine.unix_path(INSTALL_DIR)
    assert sorted(os.listdir(installed)) == ["LICENSE.txt", "quorvel.exe", "uninstall.exe"], \
        "the installer put %s in %s" % (sorted(os.listdir(installed)), INSTALL_DIR)
    with open(os.path.join(installed, "quorvel.exe"), "rb") as a, open(windows_program, "rb") as b:
        assert a.read() == b.read(), "the installed quorvel.exe is not the game that was built"
    check_icon_and_version(os.path.join(installed, "uninstall.exe"), game_icons, name, version, publisher)
    shortcut = wine.unix_path(SHORTCUT)
    assert os.path.isfile(shortcut), "no Start-menu shortcut at %s" % SHORTCUT
    target = windows_files.shortcut_target(shortcut)
    assert target == INSTALL_DIR + "\\quorvel.exe", "the shortcut starts %r, not the installed game" % target

    key = wine.registry_key(UNINSTALL_KEY)
    assert key is not None, "no uninstall entry %s" % UNINSTALL_KEY
    expected = {"DisplayName": name, "DisplayVersion": version, "Publisher": publisher,
                "URLInfoAbout": homepage, "DisplayIcon": INSTALL_DIR + "\\quorvel.exe,0",
                "UninstallString": '"%s\\uninstall.exe"' % INSTALL_DIR}
    for value, want in expected.items():
        got = key.get(value, (None, None))[1]
        assert got == want, "the uninstall entry's %s is %r, not %r" % (value, got, want)
    size_kib = int(key.get("EstimatedSize", ("", "0"))[1], 16)
    on_disk = sum(os.path.getsize(os.path.join(installed, f)) for f in os.listdir(installed)) // 1024
    assert abs(size_kib - on_disk) <= 4, \
        "the uninstall entry gives a size of %d KiB; the installed files take %d KiB" % (size_kib, on_disk)

    # The installed game starts (as the shortcut would start it: Wine's
    # start.exe cannot be relied on to wait for a shortcut's program), plays
    # and ends.
    game = start_game(command=["wine", target])
    assert game.title() == "Quorvel", "the installed game's window is not titled Quorvel"
    pid = game.display.run(["xprop", "-id", str(game.window), "_NET_WM_PID"]).split("=")[-1].strip()
    with open("/proc/%s/cmdline" % pid, "rb") as f:
        running = f.read().split(b"\0")[0].decode(errors="replace")
    assert running == INSTALL_DIR + "\\quorvel.exe", "the shortcut started %r, not the installed game" % running
    game.steer("Up", "up")
    game.quit_with_alt_f4()

    # A silent uninstall, as Add/Remove Programs runs it. The uninstaller
    # hands over to a copy of itself and returns at once: its work is done
    # when that copy has ended too.
    command = key["QuietUninstallString"][1]
    match = re.fullmatch(r'"([^"]+)" (/S)', command)
    assert match, "the uninstall entry's QuietUninstallString %r is not the uninstaller with /S" % command
    wine.run(["wine", match.group(1), match.group(2)], timeout=120)
    wine.wait_for_programs()
    left = [p for p in (installed, shortcut) if os.path.exists(p)]
    assert not left, "the silent uninstall left %s (holding %s)" % (
        left, os.listdir(installed) if os.path.isdir(installed) else "no folder")
    assert wine.registry_key(UNINSTALL_KEY) is None, "the silent uninstall left the uninstall entry %s" % UNINSTALL_KEY

    # Nothing else either. The uninstaller's copy of itself in the user's
    # Temp folder goes on the next start of Windows, as the copy's own
    # running file cannot be deleted before.
    wine.run(["wineboot", "--restart"], timeout=120)
    added = drive_c_files(wine) - files_before
    left = sorted(path for path in added
                  if not (in_user_temp(path) and os.path.isdir(os.path.join(wine.path, "drive_c", path))))
    assert not left, "after the uninstall these are left on drive C: %s" % left
    assert registry_lines_naming_the_game(wine) == registry_before, \
        "after the uninstall the registry still names the game: %s" \
        % sorted(registry_lines_naming_the_game(wine) - registry_before)


def wizard_picture(dpi):
    """The installer's welcome and finish picture as resources/make_icon.py
    draws it for a screen of that many dots per inch."""
    make_icon = runpy.run_path(os.path.join(ROOT, "resources", "make_icon.py"))
    rows = make_icon["wizard_picture"](dpi)
    picture = Image.new("RGB", (len(rows[0]), len(rows)))
    picture.putdata([colour for row in rows for colour in row])
    return picture


class Installer:
    """The installer run by hand, as a player runs it, on a display of its
    own under a window manager."""

    TITLE = "Quorvel Setup"

    def __init__(self, wine, setup, workdir):
        self.wine = wine
        self.display = driver.Display(window_manager=True, workdir=workdir)
        wine.start_desktop(self.display, workdir=workdir)
        env = dict(self.display.env, **wine.env)
        self.process = subprocess.Popen(["wine", setup], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        self.window = driver.wait_until(lambda: (self.display.find_windows(self.TITLE) or [None])[0], 30,
                                        "the installer showed no window titled %r" % self.TITLE)
        self.display.point_at(self.display.geometry(self.window))

    def capture(self):
        return self.display.capture(self.window)

    def differing_pixels(self, picture):
        """How many pixels of the picture differ on the page: it lies in the
        page's top-left corner, in a box that the page's layout (its font)
        sizes to about the picture (164 x 290 of 164 x 314 at 100% under
        Wine); the left of its top 85% is compared, which every box holds."""
        box = (0, 0, picture.width - 2, picture.height * 85 // 100)
        shown = self.capture().crop(box)
        if shown.size != (box[2], box[3]):
            return box[2] * box[3]
        difference = ImageChops.difference(shown, picture.crop(box)).convert("L")
        return box[2] * box[3] - difference.histogram()[0]

    def shows(self, picture):
        return self.differing_pixels(picture) == 0

    def next_page(self, key="Return"):
        """Presses the page's default button, and waits until the page changed."""
        before = self.capture()
        self.display.xdotool("key", key)
        driver.wait_until(lambda: ImageChops.difference(before, self.capture()).getbbox(), 10,
                          "%s on the installer's page changed nothing" % key)

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.wine.stop_server()
        self.display.close()


def test_the_installer_declares_itself_dpi_aware(package):
    aware, awareness = windows_files.dpi_awareness(package["setup"])
    assert aware in ("true", "true/pm") or awareness, \
        "the installer's manifest declares no DPI awareness: Windows would stretch it blurry at 125% and up"


@pytest.mark.parametrize("scale", [1, 2])
def test_the_installers_welcome_and_finish_pages_show_the_games_picture_drawn_for_the_scale(
        scale, wine_at, package, workdir):
    wine = wine_at(scale)
    dpi = driver.WINDOWS_SCALES[scale]
    picture = wizard_picture(dpi)
    assert picture.size == (round(164 * scale), round(314 * scale)), "the picture for %d dpi is %dx%d" \
        % ((dpi,) + picture.size)
    installer = Installer(wine, package["setup"], workdir)
    try:
        def page_shows_the_picture(page):
            last = []

            def shown():
                last[:] = [installer.differing_pixels(picture)]
                return last[0] == 0

            try:
                driver.wait_until(shown, 10, "")
            except AssertionError:
                pass
            # Kept with --keep-pictures, or when the test fails.
            installer.capture().save(os.path.join(workdir, "%s-page-%d%%.png" % (page, scale * 100)))
            if last[0]:
                raise AssertionError("at %d%% the %s page does not show the game's picture drawn for %d dpi "
                                     "as it is drawn: %d pixels differ (see %s)"
                                     % (scale * 100, page, dpi, last[0], workdir))

        page_shows_the_picture("welcome")
        if scale == 1:
            return
        # Next, I Agree, Install: the finish page once the files are in.
        installer.next_page()
        assert not installer.shows(picture), "the licence page shows the welcome picture"
        installer.next_page()
        installer.next_page()
        page_shows_the_picture("finish")
    finally:
        installer.close()
        # What the installer put in leaves with the uninstaller, so that the
        # run's other tests find the prefix as it was.
        uninstaller = wine.unix_path(INSTALL_DIR + "\\uninstall.exe")
        if os.path.exists(uninstaller):
            wine.run(["wine", INSTALL_DIR + "\\uninstall.exe", "/S"], timeout=120)
            wine.wait_for_programs()
            assert wine.registry_key(UNINSTALL_KEY) is None, \
                "the silent uninstall left the uninstall entry %s" % UNINSTALL_KEY


def test_the_portable_zip_holds_the_game_its_licence_and_a_readme_and_the_game_starts_from_it(
        start_game, package, windows_program, workdir):
    name, version, homepage = project()
    folder = "quorvel-%s-windows-x86_64" % version
    with zipfile.ZipFile(package["zip"]) as archive:
        names = sorted(archive.namelist())
        assert names == sorted(folder + "/" + f for f in ("LICENSE.txt", "README.txt", "quorvel.exe")), \
            "the zip holds %s, not the game, its licence and a readme in %s/" % (names, folder)
        archive.extractall(workdir)
    unpacked = os.path.join(workdir, folder)
    with open(os.path.join(unpacked, "quorvel.exe"), "rb") as a, open(windows_program, "rb") as b:
        assert a.read() == b.read(), "the zip's quorvel.exe is not the game that was built"
    with open(os.path.join(ROOT, "LICENSE"), "rb") as f:
        licence = f.read()
    with open(os.path.join(unpacked, "LICENSE.txt"), "rb") as f:
        assert f.read() == licence.replace(b"\n", b"\r\n"), \
            "LICENSE.txt is not the project's licence with Windows line ends"
    with open(os.path.join(unpacked, "README.txt"), "rb") as f:
        readme = f.read().decode()
    assert "\n" not in readme.replace("\r\n", ""), "README.txt does not have Windows line ends"
    for fact in ("%s %s" % (name, version), homepage, "quorvel.exe", "LICENSE.txt"):
        assert fact in readme, "README.txt does not mention %r" % fact

    game = start_game(command=["wine", os.path.join(unpacked, "quorvel.exe")])
    assert game.title() == "Quorvel", "the game from the zip is not titled Quorvel"
    game.wait_for_snake()
    game.quit_with_alt_f4()

"""The About dialog of the real program: File > About... opens it centred on
the game and sized to its contents, each link reaches the desktop's default
handler for its scheme exactly once and leaves the dialog open, and OK
closes it."""

import os
import stat

import pytest

import driver

HOMEPAGE = "http://quorvel.example.org/"
SUPPORT = "mailto:support@quorvel.example.org"


@pytest.fixture
def desktop(workdir):
    """A desktop of the test's own: a stand-in browser as the default handler
    for http, a stand-in mail program for mailto, and stand-ins for xdg-open
    and xdg-email first on the PATH (Wine hands a web address to the one, a
    mail address to the other). Each only writes down its name and what it
    was asked to open. Returns the program's environment and the record's
    path."""
    record = os.path.join(workdir, "opened")
    open(record, "w").close()
    folders = {name: os.path.join(workdir, name) for name in ("bin", "data", "config", "empty")}
    os.makedirs(os.path.join(folders["data"], "applications"))
    for folder in folders.values():
        os.makedirs(folder, exist_ok=True)
    for name in ("browser", "mail", "xdg-open", "xdg-email"):
        path = os.path.join(folders["bin"], name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s %%s %%s\\n' %s \"$#\" \"$1\" >>'%s'\n" % (name, record))
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    for name, scheme in (("browser", "http"), ("mail", "mailto")):
        with open(os.path.join(folders["data"], "applications", "quorvel-test-%s.desktop" % name), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Stand-in %s\nExec=%s %%u\n"
                    "MimeType=x-scheme-handler/%s;\nNoDisplay=true\n"
                    % (name, os.path.join(folders["bin"], name), scheme))
    with open(os.path.join(folders["config"], "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\nx-scheme-handler/http=quorvel-test-browser.desktop\n"
                "x-scheme-handler/mailto=quorvel-test-mail.desktop\n")
    env = {"XDG_DATA_HOME": folders["data"], "XDG_CONFIG_HOME": folders["config"],
           "XDG_DATA_DIRS": folders["empty"], "XDG_CONFIG_DIRS": folders["empty"],
           "PATH": folders["bin"] + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")}
    return env, record


def opened(record):
    """(handler, number of arguments, URL) for each launch so far."""
    with open(record) as f:
        return [tuple(line.split(" ", 2)) for line in f.read().splitlines()]


def test_about_opens_centred_on_the_game_and_sized_to_its_contents(game):
    about = game.open_about()
    frame = game.geometry()
    # Where it comes to rest: on a busy machine the window manager may
    # place it a moment after two reads of its geometry agreed.
    last = [about.geometry]

    def off_centre(dialog):
        # Centred to a pixel: the halves may round apart.
        return (2 * dialog.x + dialog.width - 2 * frame.x - frame.width,
                2 * dialog.y + dialog.height - 2 * frame.y - frame.height)

    def centred():
        dialog = about.display.geometry(about.window) or last[0]
        last[0] = dialog
        off_x, off_y = off_centre(dialog)
        return abs(off_x) <= 2 and abs(off_y) <= 2

    driver.wait_until(centred, 10,
                      lambda: "the About dialog is not centred on the game (%d, %d half pixels off)"
                      % off_centre(last[0]))
    assert (last[0].width, last[0].height) != (400, 300), \
        "the About dialog kept the size asked for instead of fitting its contents"


def test_each_link_opens_once_in_the_desktops_handler(start_game, desktop):
    env, record = desktop
    game = start_game(env=env)
    about = game.open_about()
    links = about.links()
    for point, url in zip(links, (HOMEPAGE, SUPPORT)):
        about.click(point)
        driver.wait_until(lambda: any(u == url for _, _, u in opened(record)), 5,
                          "a click on the link to %s opened nothing" % url)
    # A second launch of the same URL would come within moments of the first.
    assert driver.holds_for(lambda: len(opened(record)) <= 2, 1), \
        "a link was opened more than once: %s" % opened(record)
    for url, handler, desktop_tool in ((HOMEPAGE, "browser", "xdg-open"), (SUPPORT, "mail", "xdg-email")):
        ran = [(name, count) for name, count, u in opened(record) if u == url]
        # xdg-open (and xdg-email) would hand the URL on to the same default
        # handler.
        assert ran in ([(handler, "1")], [("xdg-open", "1")], [(desktop_tool, "1")]), \
            "%s went to %s, not to the desktop's %s with the URL as its one argument" % (url, ran, handler)
    assert about.is_open(), "a click on a link closed the About dialog"


def test_ok_closes_about_and_the_game_goes_on(game):
    about = game.open_about()
    about.close_with_ok()
    game.steer("Up", "up")
    game.quit_with_alt_f4()

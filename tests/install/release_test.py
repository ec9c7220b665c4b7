#!/usr/bin/env python3
"""What a release holds, checked on the files themselves before they are
published (scripts/release.sh runs it on its folder): every artefact and
nothing else, SHA256SUMS over all of them, and the one version everywhere a
player or a distribution sees it, read back from the files as their own
tools would.

    release_test.py FOLDER VERSION EPOCH [unittest arguments]

EPOCH is the time of the commit the source tarball was made from.
"""

import gzip
import hashlib
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "e2e"))
import windows_files  # noqa: E402  (the version information's reader)

APP_ID = "org.example.Quorvel"

folder = None
version = None
epoch = None


def path(name):
    return os.path.join(folder, name)


def names():
    return {
        "source": "quorvel-%s.tar.xz" % version,
        "dsc": "quorvel_%s.dsc" % version,
        "debian source": "quorvel_%s.tar.xz" % version,
        "deb": "quorvel_%s_amd64.deb" % version,
        "dbgsym": "quorvel-dbgsym_%s_amd64.deb" % version,
        "setup": "quorvel-%s-setup.exe" % version,
        "zip": "quorvel-%s-windows-x86_64.zip" % version,
    }


def deb_member(deb, member):
    """One file of a .deb's data, through dpkg-deb."""
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run(["dpkg-deb", "-x", path(names()[deb]), scratch], check=True)
        with open(os.path.join(scratch, member), "rb") as f:
            return f.read()


def newest_release(metainfo_bytes):
    release = ET.fromstring(metainfo_bytes).find("releases/release")
    return None if release is None else release.get("version")


class Files(unittest.TestCase):
    def test_every_artefact_and_nothing_else(self):
        self.assertEqual(sorted(os.listdir(folder)),
                         sorted(list(names().values()) + ["SHA256SUMS"]))

    def test_checksums_cover_every_artefact_and_match(self):
        with open(path("SHA256SUMS")) as f:
            lines = f.read().splitlines()
        listed = {}
        for line in lines:
            match = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line)
            self.assertIsNotNone(match, "SHA256SUMS line: " + line)
            listed[match.group(2)] = match.group(1)
        self.assertEqual(sorted(listed), sorted(names().values()))
        self.assertEqual([line.split()[1] for line in lines], sorted(listed),
                         "SHA256SUMS is not in the order of the names")
        for name, digest in listed.items():
            with self.subTest(name=name), open(path(name), "rb") as f:
                self.assertEqual(hashlib.sha256(f.read()).hexdigest(), digest)


class Source(unittest.TestCase):
    def test_tarball_is_the_tree_in_one_folder_owned_by_root_at_the_commit_time(self):
        top = "quorvel-%s" % version
        with tarfile.open(path(names()["source"])) as tar:
            members = tar.getmembers()
            self.assertGreater(len(members), 50, "the source tarball holds almost nothing")
            strays = [m.name for m in members
                      if m.name != top and not m.name.startswith(top + "/")]
            self.assertEqual(strays, [], "outside %s/" % top)
            owners = {(m.uid, m.gid) for m in members}
            self.assertEqual(owners, {(0, 0)}, "owners other than root")
            self.assertEqual({m.mtime for m in members}, {epoch},
                             "the entries' times are not the commit's alone")
            cmake = tar.extractfile(top + "/CMakeLists.txt").read().decode()
            news = tar.extractfile(top + "/NEWS.md").read().decode()
        stated = re.search(r"^project\(Quorvel VERSION (\S+) ", cmake, re.M)
        self.assertEqual(stated and stated.group(1), version, "project() in the tarball")
        heading = re.search(r"^## (\S+) ", news, re.M)
        self.assertEqual(heading and heading.group(1), version, "NEWS.md's newest section")

    def test_debian_source_package_names_the_version_and_its_tarball(self):
        with open(path(names()["dsc"])) as f:
            dsc = f.read()
        self.assertRegex(dsc, r"(?m)^Version: %s$" % re.escape(version))
        with open(path(names()["debian source"]), "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        self.assertIn("%s %d %s" % (digest, os.path.getsize(path(names()["debian source"])),
                                    names()["debian source"]), dsc)


class Debian(unittest.TestCase):
    def field(self, deb, name):
        return subprocess.run(["dpkg-deb", "-f", path(deb), name], check=True,
                              stdout=subprocess.PIPE, text=True).stdout.strip()

    def test_packages_carry_the_version(self):
        for key, package in (("deb", "quorvel"), ("dbgsym", "quorvel-dbgsym")):
            with self.subTest(package=package):
                self.assertEqual(self.field(names()[key], "Package"), package)
                self.assertEqual(self.field(names()[key], "Version"), version)

    def test_installed_metainfo_and_manual_page_carry_the_version(self):
        metainfo = deb_member("deb", "usr/share/metainfo/%s.metainfo.xml" % APP_ID)
        self.assertEqual(newest_release(metainfo), version, "the packaged metainfo's newest release")
        page = gzip.decompress(deb_member("deb", "usr/share/man/man6/quorvel.6.gz")).decode()
        self.assertEqual(page.splitlines()[0].split('"')[1], "Quorvel " + version,
                         "the packaged manual page's title")


class Windows(unittest.TestCase):
    def check_version_information(self, exe, label):
        strings = windows_files.version_strings(exe)
        for key in ("ProductVersion", "FileVersion"):
            with self.subTest(file=label, key=key):
                self.assertEqual(strings.get(key), version,
                                 "%s's %s" % (label, key))

    def test_installer_carries_the_version(self):
        self.check_version_information(path(names()["setup"]), names()["setup"])

    def test_zip_holds_the_game_of_the_version_in_a_folder_of_its_name(self):
        top = "quorvel-%s-windows-x86_64" % version
        with zipfile.ZipFile(path(names()["zip"])) as archive:
            self.assertEqual(sorted(archive.namelist()),
                             [top + "/LICENSE.txt", top + "/README.txt", top + "/quorvel.exe"])
            game = archive.read(top + "/quorvel.exe")
            readme = archive.read(top + "/README.txt").decode()
        self.assertIn("Quorvel %s " % version, readme)
        with tempfile.TemporaryDirectory() as scratch:
            exe = os.path.join(scratch, "quorvel.exe")
            with open(exe, "wb") as f:
                f.write(game)
            self.check_version_information(exe, "the zip's quorvel.exe")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    folder, version, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)

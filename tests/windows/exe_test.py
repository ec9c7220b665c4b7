#!/usr/bin/env python3
"""The Windows game as Windows and Explorer see it, read back out of the .exe
with binutils and icoutils on this machine.

    exe_test.py EXE SOURCE_DIR VERSION GROUP

GROUP is one of:
    Header    a 64-bit (PE32+) GUI program, with no link time in its header
    Imports   only Windows' own DLLs: nothing to ship beside the .exe
    Icon      the first icon group is WXICON_AAA, the game's picture as the
              icon script draws it, at 16, 32, 48 and 256 pixels
    Version   VERSIONINFO with the product, the version from project(), the
              company and the description
    Manifest  per-monitor DPI aware (v2), common controls 6, supported OSes
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

OBJDUMP = "x86_64-w64-mingw32-objdump"

# DLLs every Windows has in its system folder; a DLL of the toolkit, of the
# compiler's runtimes or of zlib would have to be shipped.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "gdiplus.dll",
    "imm32.dll", "kernel32.dll", "msimg32.dll", "msvcrt.dll", "ole32.dll",
    "oleacc.dll", "oleaut32.dll", "rpcrt4.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "uxtheme.dll", "version.dll", "winmm.dll", "winspool.drv",
    "ws2_32.dll", "uuid.dll",
}

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def fail(message):
    sys.exit("FAIL: " + message)


def run(*command):
    result = subprocess.run(command, capture_output=True)
    if result.returncode != 0:
        fail("%s failed: %s" % (" ".join(command), result.stderr.decode(errors="replace")))
    return result.stdout


def resources(exe, kind):
    """The names of the resources of a type, in the .exe's order."""
    listing = run("wrestool", "-l", "--type=%d" % kind, exe).decode()
    return re.findall(r"--name=(?:'([^']*)'|(\d+))", listing)


def resource(exe, kind, name, raw=True):
    """A resource's bytes; an icon group not raw is rebuilt as an .ico file."""
    command = ["wrestool", "-x", "--type=%d" % kind, "--name=%s" % name]
    if raw:
        command.append("--raw")
    return run(*command, exe)


def check_header(exe, _source, _version):
    header = run(OBJDUMP, "-p", exe).decode()
    fields = dict(re.findall(r"^(\w[\w/]*)\s+(.+)$", header, re.M))
    if fields.get("Magic", "").split()[0] != "020b":
        fail("not PE32+ (Magic %s)" % fields.get("Magic"))
    if not fields.get("Subsystem", "").startswith("00000002"):
        fail("not a GUI program (Subsystem %s)" % fields.get("Subsystem"))
    if "pei-x86-64" not in header:
        fail("not an x86-64 image")
    # A link time in the header would make every build differ.
    if fields.get("Time/Date", "").split()[-1] != "1970":
        fail("the header holds a link time: %s" % fields.get("Time/Date"))
    print("PE32+ x86-64 GUI program, no link time")


def check_imports(exe, _source, _version):
    header = run(OBJDUMP, "-p", exe).decode()
    dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", header)}
    if not dlls:
        fail("no imported DLL found: is this the import table?")
    foreign = sorted(dlls - SYSTEM_DLLS)
    if foreign:
        fail("imports DLLs that Windows does not have: %s" % ", ".join(foreign))
    print("imports only system DLLs: %s" % ", ".join(sorted(dlls)))


def icon_images(ico):
    """(width, height, bytes) of each image of an .ico file, in its order."""
    _, kind, count = struct.unpack_from("<HHH", ico)
    if kind != 1:
        fail("not an icon file")
    images = []
    for i in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        images.append((width or 256, height or 256, ico[offset:offset + size]))
    return images


def check_icon(exe, source, _version):
    groups = [name or number for name, number in resources(exe, RT_GROUP_ICON)]
    if not groups:
        fail("the .exe has no icon group")
    if groups[0] != "WXICON_AAA":
        fail("the first icon group, which Explorer shows, is %s, not WXICON_AAA: %s" % (groups[0], groups))
    if groups.count("WXICON_AAA") != 1:
        fail("WXICON_AAA is there %d times" % groups.count("WXICON_AAA"))
    actual = icon_images(resource(exe, RT_GROUP_ICON, "WXICON_AAA", raw=False))

    sys.path.insert(0, os.path.join(source, "resources"))
    import make_icon
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "expected.ico")
        make_icon.write_ico(path)
        with open(path, "rb") as f:
            expected = icon_images(f.read())
    sizes = [(w, h) for w, h, _ in actual]
    if sizes != [(s, s) for s in (16, 32, 48, 256)]:
        fail("WXICON_AAA holds the sizes %s" % sizes)
    for (w, h, got), (_, _, want) in zip(actual, expected):
        if got != want:
            fail("the %dx%d image of WXICON_AAA is not the game's picture" % (w, h))
    print("first icon group WXICON_AAA: the game's picture at %s" % ", ".join("%dx%d" % s for s in sizes))


def version_strings(data):
    """The VS_VERSIONINFO tree: the fixed version and every string value."""
    strings = {}
    fixed = None

    def node(offset):
        nonlocal fixed
        length, value_length, kind = struct.unpack_from("<HHH", data, offset)
        end = offset + length
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        cursor = (key_end + 2 + 3) & ~3
        if key == "VS_VERSION_INFO" and value_length:
            fixed = struct.unpack_from("<13I", data, cursor)
        if kind == 1 and value_length and key not in ("VS_VERSION_INFO",):
            text = data[cursor:cursor + 2 * value_length].decode("utf-16-le").rstrip("\0")
            strings[key] = text
        cursor += value_length * (2 if kind == 1 else 1)
        cursor = (cursor + 3) & ~3
        while cursor < end:
            cursor = (node(cursor) + 3) & ~3
        return end

    node(0)
    return fixed, strings


def check_version(exe, _source, version):
    names = resources(exe, RT_VERSION)
    if len(names) != 1:
        fail("expected one VERSIONINFO, found %d" % len(names))
    name, number = names[0]
    fixed, strings = version_strings(resource(exe, RT_VERSION, name or number))
    if fixed is None or fixed[0] != 0xFEEF04BD:
        fail("no fixed version information")
    parts = [int(p) for p in version.split(".")] + [0] * 4
    want = ((parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3])
    if (fixed[2], fixed[3]) != want or (fixed[4], fixed[5]) != want:
        fail("file or product version %x.%x, %x.%x; project() says %s" % (fixed[2], fixed[3], fixed[4], fixed[5], version))
    expected = {
        "ProductName": "Quorvel",
        "ProductVersion": version,
        "FileVersion": version,
        "CompanyName": "the Quorvel developers",
        "FileDescription": "Quorvel, a snake game",
        "OriginalFilename": "quorvel.exe",
    }
    for key, value in expected.items():
        if strings.get(key) != value:
            fail("%s is %r, not %r" % (key, strings.get(key), value))
    print("VERSIONINFO: %s" % ", ".join("%s=%s" % kv for kv in sorted(strings.items())))


def check_manifest(exe, _source, version):
    names = resources(exe, RT_MANIFEST)
    if [n or m for n, m in names] != ["1"]:
        fail("expected one manifest, as resource 1: %s" % names)
    root = ElementTree.fromstring(resource(exe, RT_MANIFEST, "1"))
    ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
          "c": "urn:schemas-microsoft-com:compatibility.v1",
          "w2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
          "w2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings"}
    awareness = root.find("v3:application/v3:windowsSettings/w2016:dpiAwareness", ns)
    if awareness is None or awareness.text.split(",")[0].strip() != "PerMonitorV2":
        fail("not per-monitor DPI aware (v2)")
    aware = root.find("v3:application/v3:windowsSettings/w2005:dpiAware", ns)
    if aware is None or aware.text != "true/pm":
        fail("no per-monitor fallback for systems before v2")
    controls = [a.attrib for a in root.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
                if a.get("name") == "Microsoft.Windows.Common-Controls"]
    if [c.get("version") for c in controls] != ["6.0.0.0"]:
        fail("common controls 6 not asked for: %s" % controls)
    systems = {s.get("Id") for s in root.findall("c:compatibility/c:application/c:supportedOS", ns)}
    windows10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
    if windows10 not in systems:
        fail("Windows 10 and 11 not among the supported systems: %s" % systems)
    identity = root.find("v1:assemblyIdentity", ns)
    if identity is None or not identity.get("version", "").startswith(version):
        fail("the manifest's version is not project()'s %s" % version)
    print("manifest: PerMonitorV2, common controls 6, %d supported systems" % len(systems))


GROUPS = {"Header": check_header, "Imports": check_imports, "Icon": check_icon,
          "Version": check_version, "Manifest": check_manifest}


def main(argv):
    if len(argv) != 4 or argv[3] not in GROUPS:
        sys.exit(__doc__)
    exe, source, version, group = argv
    if not os.path.isfile(exe):
        fail("no such file: %s" % exe)
    GROUPS[group](exe, source, version)


if __name__ == "__main__":
    main(sys.argv[1:])

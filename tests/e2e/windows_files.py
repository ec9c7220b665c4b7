"""What the Windows files hold, read from outside: the icons and version
information of an .exe (through wrestool, from icoutils), and the target of
a shortcut (.lnk)."""

import io
import re
import struct
import subprocess
from xml.etree import ElementTree

from PIL import Image

RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24


def _wrestool(*args):
    result = subprocess.run(["wrestool"] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=60)
    if result.returncode != 0:
        raise RuntimeError("wrestool %s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace")))
    return result.stdout


def resource_names(path, kind):
    """The names of the resources of one type, in the file's order."""
    listing = _wrestool("-l", "--type=%d" % kind, path).decode(errors="replace")
    return [name.strip("'") for name in re.findall(r"--name=(\S+)", listing)]


def icon_group(path, name=None):
    """One icon group of the file (its first if no name is given) as
    {(width, height): RGBA image}."""
    names = resource_names(path, RT_GROUP_ICON)
    if not names:
        return {}
    data = _wrestool("-x", "--type=%d" % RT_GROUP_ICON, "--name=%s" % (name or names[0]), path)
    return ico_pictures(data)


def ico_pictures(data):
    """The pictures of an .ico file's bytes as {(width, height): RGBA image}."""
    ico = Image.open(io.BytesIO(data))
    pictures = {}
    for size in ico.ico.sizes():
        pictures[size] = ico.ico.getimage(size).convert("RGBA")
    return pictures


def version_strings(path):
    """The strings of the file's version information ({} if it has none)."""
    if not resource_names(path, RT_VERSION):
        return {}
    data = _wrestool("-x", "--raw", "--type=%d" % RT_VERSION, path)
    strings = {}
    _walk_version_block(data, 0, len(data), strings, "")
    return strings


def _walk_version_block(data, start, end, strings, parent):
    """Walks VS_VERSIONINFO's nested blocks: each is its length, its value's
    length, its type (1: text), a UTF-16 key, then its value and children,
    each on a 4-byte boundary. The String blocks under StringFileInfo hold
    the key/value pairs."""
    offset = start
    while offset + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", data, offset)
        if length == 0:
            break
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        value_bytes = value_length * 2 if kind == 1 else value_length
        if parent == "string-table":
            strings[key] = data[value_start:value_start + value_bytes].decode("utf-16-le").rstrip("\0")
        else:
            level = {"VS_VERSION_INFO": "root", "StringFileInfo": "string-file-info"}.get(key)
            if parent == "string-file-info":
                level = "string-table"
            children = (value_start + value_bytes + 3) & ~3
            if level:
                _walk_version_block(data, children, offset + length, strings, level)
        offset = (offset + length + 3) & ~3


def dpi_awareness(path):
    """What the file's manifest declares of its display scale: the texts of
    its dpiAware and dpiAwareness settings (None where it has none)."""
    if not resource_names(path, RT_MANIFEST):
        return None, None
    root = ElementTree.fromstring(_wrestool("-x", "--raw", "--type=%d" % RT_MANIFEST, path))
    settings = {"v3": "urn:schemas-microsoft-com:asm.v3",
                "w2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                "w2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
    found = [root.find("v3:application/v3:windowsSettings/%s" % name, settings)
             for name in ("w2005:dpiAware", "w2016:dpiAwareness")]
    return tuple(None if element is None else element.text.strip() for element in found)


def shortcut_target(path):
    """The Windows path a shortcut (.lnk) starts: its link target's local
    base path (the shell-link format's LinkInfo)."""
    with open(path, "rb") as f:
        data = f.read()
    header_size, = struct.unpack_from("<I", data, 0)
    assert header_size == 0x4C, "%s is not a shell link" % path
    flags, = struct.unpack_from("<I", data, 0x14)
    offset = header_size
    if flags & 0x1:  # HasLinkTargetIDList
        id_list_size, = struct.unpack_from("<H", data, offset)
        offset += 2 + id_list_size
    if not flags & 0x2:  # HasLinkInfo
        return None
    info = offset
    base_path_offset, = struct.unpack_from("<I", data, info + 16)
    end = data.index(b"\0", info + base_path_offset)
    return data[info + base_path_offset:end].decode("latin-1")

#!/usr/bin/env python3
"""Checks that docs/architecture.md names only what exists: every file in
backticks is in the tree, and every name in backticks (a class, member,
function or constant) is in the code (not the comments) of the program's,
the tests' or the benchmarks' sources, the build files, the resource
scripts or the toolkit's headers. And that its table of platform
differences names every macro that an #if of the program's code tests.

    check_docs.py [SOURCE_DIR] [WX_INCLUDE_DIR]

Fails, listing them, on names found nowhere and on macros the table leaves
out, and when it finds no name or no macro to check."""

import pathlib
import re
import sys

SOURCES = ("app", "dialogs", "game", "platform", "view", "tests", "bench", "cmake", "resources")
PROGRAM = ("app", "dialogs", "game", "platform", "view")
CONDITION = re.compile(r"^[ \t]*#[ \t]*(?:if|ifdef|ifndef|elif)\b([^\n]*)", re.MULTILINE)
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# Comments name what code no longer holds as readily as the docs do.
CPP_COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)
CMAKE_COMMENT = re.compile(r"#[^\n]*")


def fail(message):
    print(f"docs: {message}", file=sys.stderr)
    sys.exit(1)


def words(paths):
    """The identifiers in the code of the C++ and CMake files, comments left out."""
    found = set()
    for path in paths:
        if path.suffix in (".cpp", ".h", ".in"):
            comment = CPP_COMMENT
        elif path.suffix == ".cmake" or path.name == "CMakeLists.txt":
            comment = CMAKE_COMMENT
        else:
            continue
        if path.is_file():
            found.update(IDENTIFIER.findall(comment.sub(" ", path.read_text(encoding="utf-8", errors="replace"))))
    return found


def tested_macros(root):
    """The macros that the program's #if lines test, include guards left out."""
    found = set()
    for folder in PROGRAM:
        for path in (root / folder).rglob("*"):
            if path.suffix in (".cpp", ".h") and path.is_file():
                code = CPP_COMMENT.sub(" ", path.read_text(encoding="utf-8", errors="replace"))
                for condition in CONDITION.findall(code):
                    found.update(name for name in IDENTIFIER.findall(condition)
                                 if name != "defined" and not name.endswith("_H"))
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    wx = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else "/usr/include/wx-3.2")
    doc = root / "docs" / "architecture.md"
    if not doc.is_file():
        fail(f"no {doc}")
    known = words([root / "CMakeLists.txt"])
    for folder in SOURCES:
        known |= words((root / folder).rglob("*"))
    known |= words(wx.rglob("*.h"))

    files = names = 0
    missing = []
    for quoted in sorted(set(re.findall(r"`([^`\n]+)`", doc.read_text(encoding="utf-8")))):
        # A call as written, `Name(arguments)`, names Name.
        token = re.sub(r"\(.*\)$", "", quoted)
        if "/" in token or re.fullmatch(r"[\w.@-]+\.(cpp|h|md|txt|jpg|xpm|py|sh|in|nsi|cmake|ico)", token):
            # Generated files live in the build folder; a path under the
            # toolkit's headers is the toolkit's.
            if token.startswith(("generated/", "wx/")):
                continue
            files += 1
            if not (root / token).exists() and not list(root.rglob(token)):
                missing.append(quoted)
        elif re.fullmatch(r"\w+((::|\.)\w+)*", token) and not token.isdigit():
            names += 1
            if not all(part in known for part in re.split(r"::|\.", token)):
                missing.append(quoted)
    if files + names == 0:
        fail(f"no name or file in backticks in {doc}")
    if missing:
        fail("named in docs/architecture.md but found nowhere: " + ", ".join(f"`{m}`" for m in missing))
    table = set()
    for line in doc.read_text(encoding="utf-8").splitlines():
        if line.startswith("|"):
            table.update(re.findall(r"`([^`\n]+)`", line))
    macros = tested_macros(root)
    if not macros:
        fail("no #if of the program tests a macro: nothing for the platform table to list")
    unlisted = sorted(macros - table)
    if unlisted:
        fail("tested by an #if of the program but not in docs/architecture.md's platform table: "
             + ", ".join(f"`{m}`" for m in unlisted))
    print(f"docs: {names} names and {files} files in docs/architecture.md all exist, "
          f"and its table has the {len(macros)} macros that the program's #if lines test")


if __name__ == "__main__":
    main()

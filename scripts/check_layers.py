#!/usr/bin/env python3
"""Checks that the program's folders stack: no folder includes a header from
a folder that, itself or through others, includes one of its own, nor from
a folder above it (app, then view and dialogs, then game and platform).

    check_layers.py [SOURCE_DIR]     (the project's folder unless given)

Prints what each folder includes from the others. Fails, naming the circle
or the include, when the folders include each other or a folder includes
one above it, and when a folder is missing or none includes another (a
check that finds nothing to check)."""

import pathlib
import re
import sys

# The program's own folders; generated/ (the build's) and resources/ hold no
# code that includes ours.
FOLDERS = ("app", "dialogs", "game", "platform", "view")
# Each folder's floor, from the top; a folder includes only from its own
# floor and those below it.
FLOOR = {"app": 0, "view": 1, "dialogs": 1, "game": 2, "platform": 2}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.MULTILINE)


def fail(message):
    print(f"layers: {message}", file=sys.stderr)
    sys.exit(1)


def uses(root):
    """Each folder: the other folders it includes from, with one file that does."""
    found = {}
    for folder in FOLDERS:
        path = root / folder
        if not path.is_dir():
            fail(f"no folder {path} to check")
        found[folder] = {}
        for source in sorted(path.rglob("*")):
            if source.suffix not in (".cpp", ".h"):
                continue
            for used in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
                if used in FOLDERS and used != folder:
                    found[folder].setdefault(used, source.relative_to(root))
    return found


def circle(found):
    """A list of folders that include one another round to the first, or None."""
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for used in sorted(found[folder]):
            if state.get(used) == "open":
                return path[path.index(used):] + [used]
            if used not in state:
                round_ = visit(used, path + [used])
                if round_:
                    return round_
        state[folder] = "done"
        return None

    for folder in FOLDERS:
        if folder not in state:
            round_ = visit(folder, [folder])
            if round_:
                return round_
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = uses(root)
    if not any(found.values()):
        fail(f"no folder of {', '.join(FOLDERS)} under {root} includes another")
    for folder in FOLDERS:
        print(f"{folder} -> {', '.join(sorted(found[folder])) or '(none)'}")
    round_ = circle(found)
    if round_:
        steps = [f"{a} -> {b} ({found[a][b]})" for a, b in zip(round_, round_[1:])]
        fail("folders include each other: " + "; ".join(steps))
    upward = [f"{a} -> {b} ({found[a][b]})" for a in FOLDERS for b in sorted(found[a]) if FLOOR[b] < FLOOR[a]]
    if upward:
        fail("folders include from one above them: " + "; ".join(upward))
    print("layers: no folder includes one that includes it, nor one above it")


if __name__ == "__main__":
    main()

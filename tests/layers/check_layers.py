#!/usr/bin/env python3
"""Checks that every file under src/ includes only its own layer and the layers
below it, by the layer table the build uses (cmake/Layers.txt). Names each
wrong-way include in words and exits 1 when there is one.

With --only LAYER the folder is tests/ and only tests/LAYER/ is checked: its
tests may use the game's headers and test helpers of that layer and those
below. The board's tests are checked so: they play on a stand-in of level
play, never the level manager. (The suites above the board test how layers
meet and may reach up.)"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z]+)/[^"]*"', re.MULTILINE)


def read_table(path):
    table = {}
    for line in path.read_text().splitlines():
        match = re.match(r"^([a-z]+):(.*)$", line)
        if match:
            table[match.group(1)] = match.group(2).split()
    return table


def below(table, layer, seen=None):
    seen = set() if seen is None else seen
    for dep in table.get(layer, []):
        if dep not in seen:
            seen.add(dep)
            below(table, dep, seen)
    return seen


def wrong_way_includes(table, src, only=None):
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        parts = path.relative_to(src).parts
        layer = parts[0]
        if only is not None and layer != only:
            continue
        if layer not in table:
            problems.append(f"src/{layer}/ is in no layer of the table")
            continue
        allowed = below(table, layer) | {layer}
        for match in INCLUDE.finditer(path.read_text(errors="replace")):
            target = match.group(0).split('"')[1]
            other = match.group(1)
            if other in table and other not in allowed:
                name = path.relative_to(src.parent).as_posix()
                problems.append(f"{name} includes {target}: {layer} may not depend on {other}")
    return sorted(set(problems))


def main():
    args = sys.argv[1:]
    only = None
    if len(args) == 4 and args[2] == "--only":
        only = args[3]
        args = args[:2]
    if len(args) != 2:
        print("usage: check_layers.py LAYERS_TABLE FOLDER [--only LAYER]", file=sys.stderr)
        return 2
    table = read_table(pathlib.Path(args[0]))
    folder = pathlib.Path(args[1])
    problems = wrong_way_includes(table, folder, only)
    for problem in problems:
        print(problem)
    if not problems:
        where = f"{folder.name}/{only}" if only else folder.name
        print(f"every include of {where}/ goes down the layer table")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that every file under src/ includes only its own layer and the layers
below it, by the layer table the build uses (cmake/Layers.txt). Names each
wrong-way include in words and exits 1 when there is one."""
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


def wrong_way_includes(table, src):
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in table:
            problems.append(f"src/{layer}/ is in no layer of the table")
            continue
        allowed = below(table, layer) | {layer}
        for match in INCLUDE.finditer(path.read_text(errors="replace")):
            target = match.group(0).split('"')[1]
            other = match.group(1)
            if (src / other).is_dir() and other not in allowed:
                name = path.relative_to(src.parent).as_posix()
                problems.append(f"{name} includes {target}: {layer} may not depend on {other}")
    return sorted(set(problems))


def main():
    if len(sys.argv) != 3:
        print("usage: check_layers.py LAYERS_TABLE SRC_FOLDER", file=sys.stderr)
        return 2
    table = read_table(pathlib.Path(sys.argv[1]))
    problems = wrong_way_includes(table, pathlib.Path(sys.argv[2]))
    for problem in problems:
        print(problem)
    if not problems:
        print("every include of src/ goes down the layer table")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

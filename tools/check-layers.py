#!/usr/bin/env python3
"""Fails when an #include crosses the layers the wrong way.

The layers, bottom up: engine/ (knows nothing of the game or the device), Classes/ (the game), then
jni/ and platform/ (the two ways the game meets a device), with app/ the desktop program's entry.
An include may only point down, and SDL and EGL belong to platform/ alone, so that the engine and the
game build unchanged where there is no SDL. Tests and benchmarks may use anything.

Usage: tools/check-layers.py [top of the source tree]   (default: the tree this script is in)
Prints one line per offending include, "file:line: what is wrong", and exits 1 if there is any.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
DEVICE_LIBRARY = re.compile(r"^(SDL2?/|SDL[_.]|EGL/)")
ABOVE_THE_GAME = re.compile(r"(^|/)(platform|jni|app)/")


def problems_of_include(layer, quote, name):
    """What is wrong with `#include <name>` or `"name"` in a file of `layer`; None when it is fine."""
    if DEVICE_LIBRARY.match(name):
        written = f'"{name}"' if quote == '"' else f"<{name}>"
        return f"{layer}/ includes {written}: SDL and EGL belong to platform/"
    if quote != '"':
        return None
    if layer == "engine" and not name.startswith("engine/"):
        return f'engine/ includes "{name}": the engine includes only its own headers, as "engine/..."'
    if layer == "Classes" and ABOVE_THE_GAME.search(name):
        return f'Classes/ includes "{name}": the game must not know the platform, the Java bridge or the program'
    if layer == "jni" and name.startswith("platform/"):
        return f'jni/ includes "{name}": the Java bridge runs where the desktop platform does not'
    return None


def check_file(top, path, layer):
    found = []
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            problem = problems_of_include(layer, match.group(1), match.group(2).strip())
            if problem:
                found.append(f"{os.path.relpath(path, top)}:{number}: {problem}")
    return found


def check_tree(top):
    found = []
    # platform/ may include everything below it and the device libraries, so it is not walked.
    for layer in ("engine", "Classes", "jni", "app"):
        for folder, _, files in sorted(os.walk(os.path.join(top, layer))):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    found += check_file(top, os.path.join(folder, name), layer)
    return found


def main(arguments):
    top = arguments[1] if len(arguments) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if not os.path.isdir(os.path.join(top, "engine")):
        print(f"check-layers: no engine/ under {top}", file=sys.stderr)
        return 2
    found = check_tree(top)
    for line in found:
        print(line)
    if found:
        print(f"check-layers: {len(found)} include(s) cross the layers the wrong way", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

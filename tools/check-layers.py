#!/usr/bin/env python3
"""Fails when an #include crosses the layers the wrong way.

The layers, bottom up: engine/ (knows nothing of the game or the device), Classes/ (the game), then
jni/ and platform/ (the ways the game meets a device), with app/ the program's entry. An include may
only point down. Inside platform/, runner/ (what every edition shares) is below the editions, native/
and web/, and no edition includes another's files; platform/ never includes the game, which the entry
in app/ hands it. SDL and EGL belong to the native edition and emscripten's headers to the web one, so
that the engine, the game and the runner build unchanged on either. Tests and benchmarks may use
anything.

Usage: tools/check-layers.py [top of the source tree]   (default: the tree this script is in)
Prints one line per offending include, "file:line: what is wrong", and exits 1 if there is any.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
DEVICE_LIBRARY = re.compile(r"^(SDL2?/|SDL[_.]|EGL/)")
BROWSER_LIBRARY = re.compile(r"^emscripten[/.]")
ABOVE_THE_GAME = re.compile(r"(^|/)(platform|jni|app)/")
# The folders of platform/ and the platform folders each may include from: the runner its own, an
# edition its own and the runner's.
PLATFORM_REACH = {
    "runner": ("runner",),
    "native": ("native", "runner"),
    "web": ("web", "runner"),
}


def written(quote, name):
    return f'"{name}"' if quote == '"' else f"<{name}>"


def problems_of_platform_include(folder, quote, name):
    """The rules of platform/<folder>/, which sees the engine and the platform's folders it may reach."""
    where = f"platform/{folder}/" if folder else "platform/"
    if DEVICE_LIBRARY.match(name) and folder != "native":
        return f"{where} includes {written(quote, name)}: SDL and EGL belong to platform/native/"
    if BROWSER_LIBRARY.match(name) and folder != "web":
        return f"{where} includes {written(quote, name)}: emscripten's headers belong to platform/web/"
    if quote != '"' or name.startswith("engine/"):
        return None
    reach = PLATFORM_REACH.get(folder, ())
    if name.startswith("platform/"):
        target = name.split("/")[1] if name.count("/") > 1 else ""
        if target in reach:
            return None
        if folder in PLATFORM_REACH and target in PLATFORM_REACH:
            if folder == "runner":
                return f'{where} includes "{name}": the runner is below the editions and knows none of them'
            return f'{where} includes "{name}": an edition includes only its own files and the runner\'s'
        return f'{where} includes "{name}": the platform\'s sources are in runner/, native/ or web/'
    return f'{where} includes "{name}": the platform includes only the engine and itself, never the game'


def problems_of_include(layer, quote, name, folder=""):
    """What is wrong with `#include <name>` or `"name"` in a file of `layer` (and, in platform/, of its
    `folder`); None when it is fine."""
    if layer == "platform":
        return problems_of_platform_include(folder, quote, name)
    if DEVICE_LIBRARY.match(name) or BROWSER_LIBRARY.match(name):
        return f"{layer}/ includes {written(quote, name)}: the device's libraries belong to platform/"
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
    parts = os.path.relpath(path, os.path.join(top, layer)).split(os.sep)
    folder = parts[0] if len(parts) > 1 else ""
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            problem = problems_of_include(layer, match.group(1), match.group(2).strip(), folder)
            if problem:
                found.append(f"{os.path.relpath(path, top)}:{number}: {problem}")
    return found


def check_tree(top):
    found = []
    for layer in ("engine", "Classes", "jni", "platform", "app"):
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

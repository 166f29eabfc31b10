#!/usr/bin/env python3
"""Draws the program's desktop icon from art/draw/icon.py: one scalable SVG and the bitmap sizes
desktops look for, written under desktop/icons/ (or --out DIR).

    tools/make_icons.py [--out DIR]

Each file is written under a temporary name and renamed, so an interrupted run leaves no half icon.
"""

import argparse
import os
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "art"))

from draw import icon  # noqa: E402

NAME = "org.pawvella.Pawvella"
SIZES = (64, 128, 256, 512)


def _replace(path, write):
    tmp = path + ".part"
    write(tmp)
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(TOP, "desktop", "icons"))
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    svg = os.path.join(out, NAME + ".svg")

    def write_svg(tmp):
        with open(tmp, "w") as f:
            f.write(icon.app_icon())

    _replace(svg, write_svg)
    for size in SIZES:
        png = os.path.join(out, f"{NAME}-{size}.png")
        _replace(png, lambda tmp, size=size: subprocess.run(
            ["rsvg-convert", "--format=png", "-w", str(size), "-h", str(size), "-o", tmp, svg], check=True))


if __name__ == "__main__":
    main()

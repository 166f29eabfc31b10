#!/usr/bin/env python3
"""Draws the program's icons from art/draw/icon.py: for the desktop, one scalable SVG and the bitmap
sizes desktops look for, written under desktop/icons/ (or --out DIR); for the web edition's manifest,
the sizes browsers install from, a full-bleed one for launchers that cut their own shape, and the
scalable one the page shows while the game loads, written under platform/web/site/icons/ (or --web-out DIR).

    tools/make_icons.py [--out DIR] [--web-out DIR]

Each file is written under a temporary name and renamed, so an interrupted run leaves no half icon.
"""

import argparse
import os
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "art"))

from draw import icon  # noqa: E402

NAME = "org.pawvella.Pawvella"
SIZES = (64, 128, 256, 512)
# Browsers ask a web app for 192 and 512 pixels before they offer to install it.
WEB_SIZES = (192, 512)


def _replace(path, write):
    tmp = path + ".part"
    write(tmp)
    os.replace(tmp, path)


def _write_svg(path, text):
    def write(tmp):
        with open(tmp, "w") as f:
            f.write(text)

    _replace(path, write)


def _write_png(svg, png, size):
    _replace(png, lambda tmp: subprocess.run(
        ["rsvg-convert", "--format=png", "-w", str(size), "-h", str(size), "-o", tmp, svg], check=True))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(TOP, "desktop", "icons"))
    parser.add_argument("--web-out", default=os.path.join(TOP, "platform", "web", "site", "icons"))
    args = parser.parse_args()
    out = args.out
    os.makedirs(out, exist_ok=True)
    svg = os.path.join(out, NAME + ".svg")
    _write_svg(svg, icon.app_icon())
    for size in SIZES:
        _write_png(svg, os.path.join(out, f"{NAME}-{size}.png"), size)

    # The page's own picture: small enough to show on a slow network's first round trips.
    os.makedirs(args.web_out, exist_ok=True)
    _write_svg(os.path.join(args.web_out, "icon.svg"), icon.app_icon())
    with tempfile.TemporaryDirectory() as work:
        for size in WEB_SIZES:
            _write_png(svg, os.path.join(args.web_out, f"icon-{size}.png"), size)
        maskable = os.path.join(work, "maskable.svg")
        _write_svg(maskable, icon.maskable_icon())
        _write_png(maskable, os.path.join(args.web_out, "icon-maskable-512.png"), 512)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Renders every packaged picture on contact sheets, for looking at the art as a whole.

    tools/contact_sheet.py [--assets DIR] [--out DIR]     (default out: /tmp/pawvella-sheets)

Writes pictures-ui.png and pictures-dress.png (every picture of the manifest, labelled),
dogs.png (each dog bare, wet, with each coat layer, with its tail and closed eyes, and with
one item of every category at its anchor) and items_<category>.png (both dogs wearing each
item of a category, the part of the dog it belongs on).
Nothing here is packaged.
"""

import argparse
import os
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "art"))

from draw import dogs, items  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CHECKER = "pattern:checkerboard"


def read_manifest(path):
    rows = []
    with open(path) as f:
        for line in f:
            if line.startswith("#") or line.startswith("name\t") or not line.strip():
                continue
            rows.append(line.rstrip("\n").split("\t"))
    return rows


def run(*cmd):
    subprocess.run(cmd, check=True)


def dog_view(assets, model, layers, item_pictures, out, eyes=False):
    """The dog on a 640 x 800 canvas with the model's lower-left corner at (120, 40)."""
    ox, oy = 120, 40
    cmd = ["convert", "-size", "640x800", "xc:#dff3ff"]

    def put(file, cx, cy):
        w, h = (int(v) for v in subprocess.check_output(
            ["identify", "-format", "%w %h", os.path.join(assets, file)], text=True).split())
        cmd.extend([os.path.join(assets, file), "-geometry", f"+{int(ox + cx - w / 2)}+{int(oy + dogs.H - cy - h / 2)}",
                    "-composite"])

    tx, ty = dogs.TAIL_AT[model]
    put(f"sd/common/tail_{model}_1.png", tx, ty)
    put(layers[0], dogs.W / 2, dogs.H / 2)
    for layer in layers[1:]:
        shift = 45 if layer.endswith("bubbles.png") else 0
        put(layer, dogs.W / 2 + shift, dogs.H / 2)
    if eyes:
        ex, ey = dogs.EYES_AT[model]
        put(f"sd/common/close_eyes_{model}.png", ex, ey)
    for category, picture in item_pictures:
        (ax, ay), _ = items.CATEGORIES[category]
        if category == 3 and model == 2:
            ax, ay = ax - 5, ay - 30
        put(f"sd/dress/{category}/{picture}.png", ax, ay)
    cmd.append(out)
    run(*cmd)


# The part of the 640 x 800 dog view that each category's items are judged on: x, y, width, height.
CATEGORY_VIEW = {1: (140, 180, 400, 560), 2: (180, 0, 320, 300), 3: (200, 200, 280, 280),
                 4: (200, 120, 280, 200), 5: (200, 300, 440, 560)}


def item_sheets(assets, out):
    """items_<category>.png: both dogs wearing each item of the category, dog 1 above dog 2."""
    work = os.path.join(out, "items")
    os.makedirs(work, exist_ok=True)
    for category, (x, y, w, h) in CATEGORY_VIEW.items():
        crops = []
        for m in (1, 2):
            for i in range(1, items.COUNT + 1):
                picture = i + (16 if m == 1 and category == 1 else 0)
                view = os.path.join(work, f"view_{category}_{m}_{i}.png")
                dog_view(assets, m, [f"sd/common/model_{m}.png"], [(category, picture)], view)
                run("convert", view, "-crop", f"{w}x{h}+{x}+{y}", "+repage", view)
                crops.append(view)
        run("montage", *crops, "-tile", f"{items.COUNT}x", "-geometry", "+2+2", "-background", "#888888",
            os.path.join(out, f"items_{category}.png"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--assets", default=os.path.join(TOP, "assets"))
    parser.add_argument("--manifest", default=os.path.join(TOP, "tools", "asset_manifest.txt"))
    parser.add_argument("--out", default="/tmp/pawvella-sheets")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rows = read_manifest(args.manifest)
    pics = [r[1] for r in rows if r[2] in ("png", "jpg")]

    groups = {"pictures-ui.png": [p for p in pics if "/dress/" not in "/" + p],
              "pictures-dress.png": [p for p in pics if "/dress/" in "/" + p]}
    for name, files in groups.items():
        run("montage", "-font", FONT, "-pointsize", "9", "-label", "%t", "-background", "#cccccc",
            "-geometry", "150x150+4+4", "-tile", "12x", *[os.path.join(args.assets, p) for p in files],
            os.path.join(args.out, name))

    views = []
    for m in (1, 2):
        base = f"sd/common/model_{m}.png"
        wet = f"sd/spa/model_wet_{m}.png"
        stacks = [[base], [base, f"sd/spa/dirty_{m}.png"], [wet, f"sd/spa/water_{m}.png"],
                  [wet, f"sd/spa/showergel_{m}.png"], [wet, "sd/spa/bubbles.png"], [wet]]
        for i, layers in enumerate(stacks):
            out = os.path.join(args.out, f"view_{m}_{i}.png")
            dog_view(args.assets, m, layers, [], out, eyes=(i == 5))
            views.append(out)
        for k, pick in enumerate((1, 7)):
            out = os.path.join(args.out, f"view_{m}_dressed{k}.png")
            cloth = pick + (16 if m == 1 else 0)
            dog_view(args.assets, m, [base], [(1, cloth), (2, pick), (3, pick), (4, pick), (5, pick)], out)
            views.append(out)
    run("montage", *views, "-tile", "8x", "-geometry", "320x400+4+4", os.path.join(args.out, "dogs.png"))
    item_sheets(args.assets, args.out)
    print(f"contact sheets in {args.out}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Builds the whole packaged asset tree from art/ and writes the asset manifest.

    tools/make_assets.py [--out DIR] [--manifest FILE] [--only pictures,sounds,...]

Every output is written next to its final place under a temporary name and renamed,
so an interrupted run never leaves a half-written asset. Files in the output folder
that the manifest does not list are removed. The same inputs give the same bytes.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "art"))

from draw import backgrounds, coat, dogs, items, ui  # noqa: E402
import particles  # noqa: E402
import sounds  # noqa: E402

FONT_SOURCE = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"
FONT_LICENCE_SOURCE = "/usr/share/doc/fonts-sil-andika/copyright"
FONT_NAME = "Marker Felt.ttf"
FONT_LICENCE = "Marker Felt.LICENSE.txt"

BG = (720, 1440)
HD = 2               # pixels per design unit of the hd set, searched first on large frames
BUTTON = 96          # bar buttons, 100 units apart on the bars
LIST_ENTRY = 80      # folding list entries, about 85 units apart
DOT = 16             # page dots, 20 units apart
TOOL = 150


class Asset:
    """One packaged file: the name the game asks for, where it lies under assets/, its kind,
    the size rule the layout depends on and a maker that returns its content."""

    def __init__(self, name, file, kind, size="-", same="-", make=None):
        self.name, self.file, self.kind, self.size, self.same, self.make = name, file, kind, size, same, make


def _px(w, h):
    return f"{w}x{h}"


def _scaled_rule(rule, zoom):
    """A size rule of the sd set for the same picture drawn `zoom` times as dense."""
    op = rule[:len(rule) - len(rule.lstrip("<>=~"))]
    w, h = (int(v) for v in rule[len(op):].split("x"))
    return op + _px(w * zoom, h * zoom)


def _dense(asset, folder="hd/"):
    """The hd copy of an sd picture: the same recipe drawn HD times as dense, under `folder` with the
    name the game asks for, so the search paths of a large frame find it before the sd one."""
    kind, maker = asset.make
    name = asset.file[3:] if asset.file.startswith("sd/") else asset.file
    same = asset.same if asset.same == "-" else asset.same + "_hd"
    return Asset(asset.name, folder + name, asset.kind, _scaled_rule(asset.size, HD), same, (kind, maker, HD))


def pictures():
    out = []

    # Pictures drawn into the spa's off-screen coats (one pixel per unit) and the soft particle and
    # brush pictures gain nothing from density, so they have no hd copy.
    def png(name, w, h, make, size=None, same="-", hd=True):
        out.append(Asset(name, "sd/" + name, "png", size or _px(w, h), same, ("svg", make)))
        if hd:
            out.append(_dense(out[-1]))

    def jpg(name, make, same="-"):
        out.append(Asset(name, "sd/" + name, "jpg", ">=" + _px(*BG), same, ("jpg", make)))
        out.append(_dense(out[-1]))

    # backgrounds
    jpg("bg/home_bg.jpg", backgrounds.home)
    jpg("bg/select_bg.jpg", backgrounds.select)
    jpg("bg/spa_bg.jpg", backgrounds.spa)
    jpg("bg/dress_bg.jpg", backgrounds.dress)
    for i in range(1, 5):
        jpg(f"show/bg_{i}.jpg", lambda i=i: backgrounds.show(i), same="show_bg")

    # the dogs and their parts
    for m in (1, 2):
        png(f"common/model_{m}.png", dogs.W, dogs.H, lambda m=m: dogs.model_picture(m), same="dog")
        png(f"spa/model_wet_{m}.png", dogs.W, dogs.H, lambda m=m: dogs.model_picture(m, wet=True), same="dog")
        png(f"common/close_eyes_{m}.png", *dogs.CLOSED_EYES_SIZE, lambda m=m: dogs.closed_eyes_picture(m))
        for f in range(1, 5):
            png(f"common/tail_{m}_{f}.png", *dogs.TAIL_SIZE[m], lambda m=m, f=f: dogs.tail_picture(m, f),
                same=f"tail_{m}")
        png(f"spa/dirty_{m}.png", dogs.W, dogs.H, lambda m=m: coat.dirty_picture(m), same="dog", hd=False)
        png(f"spa/water_{m}.png", dogs.W, dogs.H, lambda m=m: coat.water_picture(m), same="dog", hd=False)
        png(f"spa/showergel_{m}.png", dogs.W, dogs.H, lambda m=m: coat.showergel_picture(m), same="dog", hd=False)
        for layer in coat.TAIL_LAYERS:
            png(f"spa/tail_{layer}_{m}.png", *dogs.TAIL_SIZE[m], lambda m=m, k=layer: coat.tail_coat_picture(m, k),
                same=f"tail_{m}")
    png("spa/bubbles.png", dogs.W, dogs.H, coat.bubbles_picture, same="dog", hd=False)

    # side bars and the folding list
    for name, colour, symbol in (("btn_back", "#ffa94d", "back"), ("btn_next", "#5cc46a", "next"),
                                 ("btn_more", "#4d96ff", "more"), ("btn_list", "#b79cff", "list")):
        png(f"common/{name}.png", BUTTON, BUTTON, lambda c=colour, s=symbol: ui.symbol_button(BUTTON, c, s), same="bar")
    for name, colour, symbol in (("list_music", "#74c7f2", "music"), ("list_music_off", "#b8c0cc", "music_off"),
                                 ("list_home", "#ff8fb8", "home"), ("list_reset", "#6fdcaa", "reset")):
        png(f"common/{name}.png", LIST_ENTRY, LIST_ENTRY, lambda c=colour, s=symbol: ui.symbol_button(LIST_ENTRY, c, s),
            same="list")
    png("common/list_bg.png", 100, 360, lambda: ui.list_background(100, 360))
    png("common/dot_1.png", DOT, DOT, lambda: ui.dot(DOT, "#ffffff"), same="dot")
    png("common/dot_2.png", DOT, DOT, lambda: ui.dot(DOT, "#ff8fb8"), same="dot")

    # dialog, at the asset root
    out.append(Asset("dialog_bg.png", "dialog_bg.png", "png", "488x400", "-", ("svg", lambda: ui.dialog_panel(488, 400))))
    out.append(Asset("dialog_btn_ok.png", "dialog_btn_ok.png", "png", "210x86", "dialog_button",
                     ("svg", lambda: ui.pill_button(210, 86, "#5cc46a", "ok"))))
    out.append(Asset("dialog_btn_cancel.png", "dialog_btn_cancel.png", "png", "210x86", "dialog_button",
                     ("svg", lambda: ui.pill_button(210, 86, "#f25f5c", "close"))))
    out.append(Asset("dialog_btn_answer.png", "dialog_btn_answer.png", "png", "130x86", "-",
                     ("svg", lambda: ui.pill_button(130, 86, "#ffe066", "blank"))))
    out.extend([_dense(a) for a in out[-4:]])

    # home and select
    png("home/home_dog.png", 460, 460, lambda: ui.home_dogs(460, 460))
    png("home/play.png", 220, 220, lambda: ui.symbol_button(220, "#5cc46a", "play"))
    png("home/moregames.png", 130, 130, lambda: ui.symbol_button(130, "#4d96ff", "more"))
    png("home/home_sound_on.png", 130, 130, lambda: ui.symbol_button(130, "#ffa94d", "sound_on"), same="sound")
    png("home/home_sound_off.png", 130, 130, lambda: ui.symbol_button(130, "#b8c0cc", "sound_off"), same="sound")
    png("home/album.png", 130, 130, lambda: ui.symbol_button(130, "#ff8fb8", "album"))
    # the album
    png("album/frame.png", 184, 300, lambda: ui.print_frame(184, 300))
    png("album/previous.png", 130, 130, lambda: ui.symbol_button(130, "#b79cff", "back"), same="album_button")
    png("album/next.png", 130, 130, lambda: ui.symbol_button(130, "#b79cff", "next"), same="album_button")
    # the grown-ups' button is the bars' size, in the corner the bars keep
    png("album/delete.png", BUTTON, BUTTON, lambda: ui.symbol_button(BUTTON, "#f25f5c", "bin"), same="bar")
    png("album/empty.png", 220, 220, lambda: ui.symbol_button(220, "#b8c0cc", "camera"))
    png("select/dog_1.png", 280, 400, lambda: ui.select_card(1, 280, 400), same="select")
    png("select/dog_2.png", 280, 400, lambda: ui.select_card(2, 280, 400), same="select")

    # spa
    png("spa/table.png", 720, 400, lambda: backgrounds.spa_table(720, 400))
    png("spa/block.png", 90, 120, lambda: ui.block(90, 120), size="~90x120")
    png("pen/solid_brush_64.png", 64, 64, lambda: ui.solid_brush(64), hd=False)
    for t in range(1, 8):
        png(f"spa/icon_{t}.png", TOOL, TOOL, lambda t=t: ui.tool_icon(TOOL, t), same="tool")
        png(f"spa/icon_{t}_2.png", TOOL, TOOL, lambda t=t: ui.tool_icon(TOOL, t, in_hand=True), same="tool")

    # dress-up: shelf, picker and the items
    for c in range(1, 6):
        png(f"dress/icon_{c}.png", 130, 130, lambda c=c: ui.category_icon(130, c), same="category")
    png("dress/popup_bg.png", 612, 560, lambda: ui.popup_panel(612, 560))
    png("dress/cell_bg.png", 140, 124, lambda: ui.cell_card(140, 124), size="<=148x130")
    png("dress/close.png", 76, 76, lambda: ui.symbol_button(76, "#f25f5c", "close"))
    for c, (_, (w, h)) in items.CATEGORIES.items():
        count = items.COUNT * (2 if c == 1 else 1)
        for i in range(1, count + 1):
            png(f"dress/{c}/{i}.png", w, h, lambda c=c, i=i: items.item_picture(c, i), same=f"dress_{c}")
            png(f"dress/{c}/icon/{i}.png", *items.ICON_SIZE, lambda c=c, i=i: items.icon_picture(c, i),
                size="<=148x130", same="item_icon")

    # show
    for name, colour, symbol in (("btn_home", "#ff8fb8", "home"), ("btn_bg", "#74c7f2", "picture"),
                                 ("btn_photo", "#ffa94d", "camera")):
        png(f"show/{name}.png", 130, 130, lambda c=colour, s=symbol: ui.symbol_button(130, c, s), same="show_button")

    # particle pictures
    for kind in ("drop", "air", "puff", "star", "sparkle"):
        png(f"particle/{kind}.png", 32, 32, lambda k=kind: ui.particle(32, k), same="particle", hd=False)
    return out


def others():
    out = []
    for name in particles.EFFECTS:
        out.append(Asset(name, "data/" + name, "plist", make=("text", lambda n=name: particles.plist(n))))
    for name in sounds.names():
        game_name = "sound/button_play.mp3" if name == "button_play" else name + ".mp3"
        out.append(Asset(game_name, f"sound/{name}.mp3", "mp3", make=("mp3", name)))
    out.append(Asset(FONT_NAME, FONT_NAME, "ttf", make=("copy", FONT_SOURCE)))
    out.append(Asset("-", FONT_LICENCE, "text", make=("licence", FONT_LICENCE_SOURCE)))
    out.append(Asset("dress.db", "dress.db", "sqlite", make=("sqlite", os.path.join(TOP, "art", "dress.sql"))))
    return out


def all_assets():
    return pictures() + others()


# ---- writing ------------------------------------------------------------------------------

def _temp_beside(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return f"{path}.tmp-{os.getpid()}-{os.path.basename(path).replace(' ', '_')}"


def _commit(tmp, path):
    os.replace(tmp, path)


def _run(*cmd):
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{cmd[0]} failed ({result.returncode}): {result.stderr.strip()}")


def _picture_size_of(asset):
    size = asset.size.lstrip("<>=~")
    w, h = (int(v) for v in size.split("x"))
    return w, h


def build(asset, out_dir, work):
    path = os.path.join(out_dir, asset.file)
    tmp = _temp_beside(path)
    kind, maker = asset.make[:2]
    try:
        if kind in ("svg", "jpg"):
            zoom = asset.make[2] if len(asset.make) > 2 else 1
            svg = os.path.join(work, asset.file.replace("/", "_") + ".svg")
            with open(svg, "w") as f:
                f.write(maker())
            png = svg[:-4] + ".png"
            # The whole drawing scaled about its top-left corner: every edge of the hd picture lies at
            # exactly HD times its place in the sd one.
            _run("rsvg-convert", "--format=png", f"--zoom={zoom}", "-o", png, svg)
            if kind == "svg":
                # Lossless and deterministic: the same pixels in fewer bytes, no time stamp.
                _run("optipng", "-quiet", "-o2", "-strip", "all", png)
                shutil.copyfile(png, tmp)
            else:
                # no metadata, so the bytes depend only on the picture
                _run("convert", png, "-strip", "-background", "white", "-flatten", "-quality", "86",
                     "-sampling-factor", "2x2", "-interlace", "none", f"jpg:{tmp}")
        elif kind == "text":
            with open(tmp, "w") as f:
                f.write(maker())
        elif kind == "mp3":
            wav = os.path.join(work, maker + ".wav")
            sub = os.path.join(work, maker)
            os.makedirs(sub, exist_ok=True)
            sounds.render(maker, wav, sub)
            music = maker in sounds.MUSIC
            _run("lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "40" if music else "48", wav, tmp)
        elif kind == "copy":
            if not os.path.exists(maker):
                raise RuntimeError(f"missing input {maker} (install the asset tools of scripts/install-deps.sh)")
            shutil.copyfile(maker, tmp)
        elif kind == "licence":
            if not os.path.exists(maker):
                raise RuntimeError(f"missing input {maker}")
            with open(maker) as f:
                text = f.read()
            with open(tmp, "w") as f:
                f.write(f"{FONT_NAME} is the font Andika Bold by SIL International, copied unmodified from\n"
                        f"Debian's fonts-sil-andika package under a file name the game looks for.\n"
                        f"It is shipped under the SIL Open Font License 1.1, reproduced below from\n"
                        f"the package's copyright file.\n\n{text}")
        elif kind == "sqlite":
            if not os.path.exists(maker):
                raise RuntimeError(f"missing input {maker}")
            with open(maker) as sql:
                result = subprocess.run(["sqlite3", "-bail", tmp], stdin=sql, capture_output=True, text=True)
            if result.returncode != 0:
                raise RuntimeError(f"sqlite3 failed on {maker}: {result.stderr.strip()}")
        else:
            raise RuntimeError(f"unknown maker kind {kind}")
        _commit(tmp, path)
    except Exception as error:
        if os.path.exists(tmp):
            os.remove(tmp)
        raise RuntimeError(f"{asset.file}: {error}") from error


def write_manifest(assets, path):
    lines = ["# Every packaged asset of the game, written by tools/make_assets.py; do not edit by hand.",
             "# Columns (tab-separated):",
             "#   name  the name the game asks for (\"-\": packaged but never loaded by name)",
             "#   file  where it lies under assets/ (pictures under sd/, their copies twice as fine under hd/,",
             "#         particle files under data/, sounds under sound/, dress.db, the dialog pictures and the",
             "#         font at the root)",
             "#   kind  png, jpg, mp3, plist, ttf, sqlite or text",
             "#   size  pixel size the layout relies on: WxH exact, >=WxH at least, <=WxH at most,",
             "#         ~WxH within 15 %; \"-\" for files that are not pictures",
             "#   same  pictures sharing a group name have one size (\"-\": none)",
             "name\tfile\tkind\tsize\tsame"]
    for a in assets:
        lines.append(f"{a.name}\t{a.file}\t{a.kind}\t{a.size}\t{a.same}")
    tmp = _temp_beside(path)
    with open(tmp, "w") as f:
        f.write("\n".join(lines) + "\n")
    _commit(tmp, path)


def remove_unlisted(assets, out_dir):
    listed = {a.file for a in assets}
    for root, _, files in os.walk(out_dir):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), out_dir)
            if rel not in listed:
                os.remove(os.path.join(root, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(TOP, "assets"))
    parser.add_argument("--manifest", default=os.path.join(TOP, "tools", "asset_manifest.txt"))
    parser.add_argument("--only", default="", help="comma-separated kinds to rebuild (png,jpg,mp3,...)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()

    assets = all_assets()
    wanted = [a for a in assets if not args.only or a.kind in args.only.split(",")]
    os.makedirs(args.out, exist_ok=True)
    failures = []
    with tempfile.TemporaryDirectory(prefix="pawvella-assets-") as work:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for future in [pool.submit(build, a, args.out, work) for a in wanted]:
                try:
                    future.result()
                except RuntimeError as error:
                    failures.append(str(error))
    if failures:
        for line in failures:
            print(f"make_assets: {line}", file=sys.stderr)
        return 1
    if not args.only:
        remove_unlisted(assets, args.out)
    write_manifest(assets, args.manifest)
    print(f"make_assets: {len(wanted)} files in {args.out}, manifest {args.manifest}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

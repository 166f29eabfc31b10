"""Dress-up items: five categories of sixteen, each centred on its category's anchor.

Every item is drawn in the model canvas's own coordinates (394 x 712, y down) and then
cut out as a picture centred on the anchor, so what lines up on the canvas lines up in
the game. Clothes are cut from the torso of the dog they are made for (pictures 17 to
32 fit dog 1, 1 to 16 dog 2); the other categories fit both dogs.
"""

import math

from . import dogs
from . import palette as P
from . import raster
from .svg import (STROKE, circle, doc, ellipse, group, heart, heart_path, num, path, poly, rect, star,
                  star_points, up)

# category: (anchor in game coordinates, picture size). The pictures of clothes and neckwear are taller
# than what they show: the game centres each item on its anchor, and these reach from their anchor up to
# the dog's neck.
CATEGORIES = {
    1: ((224, 278), (280, 440)),
    2: ((262, 646), (240, 200)),
    3: ((256, 353), (240, 300)),
    4: ((255, 580), (220, 100)),
    5: ((440, 150), (170, 300)),
}
ICON_SIZE = (120, 110)
COUNT = 16

# two colourways per design: (main, second)
COLOURWAYS = [(P.PINK, P.LEMON), (P.SKY, P.WHITE), (P.MINT, P.PINK), (P.LILAC, P.LEMON),
              (P.CORAL, P.SKY), (P.LEMON, P.BLUE), (P.RED, P.WHITE), (P.BLUE, P.ORANGE)]


def picture_origin(category, model=1):
    (ax, ay), (w, h) = CATEGORIES[category]
    if category == 3 and model == 2:
        ax, ay = ax - 5, ay - 30
    return ax - w / 2, up(dogs.H, ay) - h / 2


def _pattern(id_, kind, main, second):
    if kind == 0:
        tile, size = "", 20
    elif kind == 1:
        tile, size = rect(0, 0, 28, 12, 0, second, None), 28
    elif kind == 2:
        tile, size = circle(10, 10, 5.5, second, None) + circle(24, 24, 5.5, second, None), 28
    else:
        tile, size = heart(15, 16, 7, second, None), 30
    return (f'<pattern id="{id_}" patternUnits="userSpaceOnUse" width="{size}" height="{size}">'
            f'{rect(0, 0, size, size, 0, main, None)}{tile}</pattern>')


# ---- clothes ----------------------------------------------------------------------------

# The chest, where the skirt, the buttons and the bib are placed, and the hem.
GARMENT_CHEST = {1: 318, 2: 356}
GARMENT_BOTTOM = {1: 560, 2: 566}
NECKLINE_GAP = 6  # a garment begins this far below the chin, so it never covers the face


def _torso(model):
    return [p for p in dogs.silhouette_parts(model) if p.kind == "p"][0]


def _neckline(model):
    """Points of a garment's upper edge: just under the dog's chin, all across its neck."""
    return [(x, dogs.chin(model, x) + NECKLINE_GAP) for x in range(160, 351, 10)]


def clothes(model, index):
    """Index 0..15: four kinds of garment (tee, dress, raincoat, dungarees) in four patterns. Tees,
    dresses and raincoats reach up to the neck, where a collar lies over them."""
    kind, pattern = index % 4, index // 4
    main, second = COLOURWAYS[(index * 3 + model) % len(COLOURWAYS)]
    chest, bottom = GARMENT_CHEST[model], GARMENT_BOTTOM[model]
    neck = _neckline(model)
    neck_d = "M" + " L".join(f"{num(x)} {num(y)}" for x, y in neck)
    torso = _torso(model)
    defs = _pattern("cloth", pattern, main, second)
    if kind == 3:
        band = f"M0 {chest} H394 V{bottom} H0 Z"
    else:
        band = f"{neck_d} L394 {num(neck[-1][1])} V{bottom} H0 V{num(neck[0][1])} Z"
    defs += (f'<clipPath id="band"><path d="{band}"/></clipPath>'
             f'<clipPath id="torso">{torso.svg("#000", None)}</clipPath>')
    legs = [p for p in dogs.silhouette_parts(model) if p.kind == "r"]
    fill = "url(#cloth)"
    out = []
    if kind == 3:  # dungarees: a bib, straps and the lower half
        body = (rect(150, chest + 60, 150, 120, 14, fill, None)
                + path(f"M0 {chest + 150} H394 V{bottom} H0 Z", fill, None))
    else:
        body = path(band, fill, None)
    if kind == 3:
        # the outline follows the bib and the trousers only, not the whole band
        defs += (f'<clipPath id="cut"><rect x="144" y="{chest + 54}" width="162" height="132" rx="18"/>'
                 f'<rect x="0" y="{chest + 144}" width="394" height="{bottom - chest - 138}"/></clipPath>')
        out.append(group(group(torso.svg(P.OUTLINE, P.OUTLINE, STROKE * 2), clip="cut"), clip="band"))
    else:
        out.append(group(torso.svg(P.OUTLINE, P.OUTLINE, STROKE * 2), clip="band"))
    out.append(group(group(body, clip="torso"), clip="band"))
    # sleeves over the tops of the front legs
    for leg in legs:
        x, y, w, h, r = leg.geometry
        sleeve_end = y + (50 if kind != 3 else 0)
        if sleeve_end > y:
            out.append(rect(x - 4, y - 10, w + 8, sleeve_end - y + 10, r * 0.6, fill, P.OUTLINE))
            out.append(rect(x - 4, sleeve_end - 10, w + 8, 14, 7, second, P.OUTLINE, 4))
    if kind == 1:  # the dress gets a twirly skirt
        sx0, sx1, sy = 110, 340, chest + 130
        out.append(path(f"M{sx0 + 30} {sy} L{sx0 - 14} {bottom + 6} "
                        + " ".join(f"Q{num(sx0 - 14 + (i + 0.5) * (sx1 - sx0 + 28) / 6)} {bottom + 26} "
                                   f"{num(sx0 - 14 + (i + 1) * (sx1 - sx0 + 28) / 6)} {bottom + 6}" for i in range(6))
                        + f" L{sx1 - 30} {sy} Z", fill, P.OUTLINE))
        out.append(rect(sx0 + 20, sy - 8, sx1 - sx0 - 40, 16, 8, second, P.OUTLINE, 4))
    if kind == 2:  # raincoat: a front edge, buttons and pockets
        cx = 226 if model == 1 else 224
        out.append(path(f"M{cx} {num(dogs.chin(model, cx) + NECKLINE_GAP)} V{bottom - 4}", None, P.OUTLINE, 4))
        for i in range(3):
            out.append(circle(cx + 14, chest + 20 + i * 60, 7, second, P.OUTLINE, 3))
        out.append(rect(124, bottom - 70, 44, 32, 8, second, P.OUTLINE, 4))
    if kind == 3:  # straps from the bib up over the shoulders
        for sx in (165, 285):
            start = dogs.chin(model, sx) + NECKLINE_GAP
            out.append(group(path(f"M{sx} {num(start)} V{chest + 66}", None, P.OUTLINE, 18), clip="torso"))
            out.append(group(path(f"M{sx} {num(start)} V{chest + 66}", None, second, 10), clip="torso"))
            out.append(circle(sx, chest + 66, 7, P.LEMON, P.OUTLINE, 3))
    else:  # neckline trim, edged where it meets the fur
        out.append(group(group(path(neck_d, None, second, 28), clip="band"), clip="torso"))
        out.append(group(path(neck_d, None, P.OUTLINE, 5), clip="torso"))
    return defs, "".join(out)


def plain_tee():
    """A tee of no dog's cut, about 200 x 180, for the clothes button that both dogs share."""
    body = ("M62 20 Q100 44 138 20 L182 44 L198 92 L160 104 L156 174 H44 L40 104 L2 92 L18 44 Z")
    return (path(body, P.SKY, P.OUTLINE, 8) + path("M62 20 Q100 44 138 20", None, P.WHITE, 10)
            + path("M62 20 Q100 44 138 20", None, P.OUTLINE, 4) + heart(100, 104, 22, P.PINK, P.OUTLINE, 6))


# ---- hats -------------------------------------------------------------------------------

def hat(index):
    design, (main, second) = index % 8, COLOURWAYS[(index // 8 * 4 + index) % 8]
    cx, brim = 262, 96
    o = []
    if design == 0:  # party cone with a pompom
        o.append(poly([(cx - 58, brim), (cx + 6, -24), (cx + 62, brim)], main))
        for i, (x, y) in enumerate([(cx - 20, 60), (cx + 18, 40), (cx + 2, 10), (cx + 30, 78), (cx - 34, 84)]):
            o.append(circle(x, y, 7, second, None))
        o.append(ellipse(cx + 2, brim, 66, 12, second))
        o.append(circle(cx + 6, -22, 14, second))
    elif design == 1:  # top hat
        o.append(ellipse(cx, brim - 4, 92, 16, main))
        o.append(rect(cx - 52, -14, 104, 106, 10, main))
        o.append(rect(cx - 52, 56, 104, 22, 0, second))
        o.append(ellipse(cx, -14, 52, 10, main))
    elif design == 2:  # crown
        o.append(poly([(cx - 70, brim), (cx - 80, 10), (cx - 40, 50), (cx, -4), (cx + 40, 50), (cx + 80, 10),
                       (cx + 70, brim)], P.GOLDEN))
        for x, c in ((cx - 40, main), (cx, second if second != P.WHITE else P.MINT), (cx + 40, main)):
            o.append(circle(x, 76, 10, c))
        for x in (cx - 80, cx, cx + 80):
            o.append(circle(x, 4 if x != cx else -8, 9, main))
    elif design == 3:  # beanie with a pompom
        o.append(path(f"M{cx - 88} {brim} C{cx - 88} 0 {cx + 88} 0 {cx + 88} {brim} Z", main))
        for i in range(3):
            o.append(path(f"M{cx - 80 + i * 6} {70 - i * 26} Q{cx} {56 - i * 30} {cx + 80 - i * 6} {70 - i * 26}",
                          None, second, 8))
        o.append(rect(cx - 94, brim - 22, 188, 28, 14, second))
        o.append(circle(cx, 10, 22, second))
    elif design == 4:  # cap with a visor to one side
        o.append(path(f"M{cx + 20} {brim - 6} Q{cx + 120} {brim - 14} {cx + 130} {brim + 8} Q{cx + 70} {brim + 12} "
                      f"{cx + 10} {brim + 4} Z", second))
        o.append(path(f"M{cx - 86} {brim} C{cx - 86} 6 {cx + 86} 6 {cx + 86} {brim} Z", main))
        o.append(circle(cx, 18, 9, second))
        o.append(star(cx - 20, 60, 18, second, P.OUTLINE, 4))
    elif design == 5:  # flower wreath
        o.append(ellipse(cx, brim - 10, 92, 20, None, P.GREEN_DARK, 12))
        o.append(ellipse(cx, brim - 10, 92, 20, None, P.GREEN, 6))
        for i in range(7):
            x = cx - 84 + i * 28
            y = brim - 10 + (20 * math.sin(math.pi * i / 6) * -0.9)
            for k in range(5):
                a = math.tau * k / 5
                o.append(circle(x + 9 * math.cos(a), y + 9 * math.sin(a), 7, main if i % 2 else second, P.OUTLINE, 2.5))
            o.append(circle(x, y, 5, P.LEMON, P.OUTLINE, 2.5))
    elif design == 6:  # big bow on a headband
        o.append(path(f"M{cx - 100} {brim + 6} Q{cx} {10} {cx + 100} {brim + 6}", None, P.OUTLINE, 16))
        o.append(path(f"M{cx - 100} {brim + 6} Q{cx} {10} {cx + 100} {brim + 6}", None, second, 8))
        o.append(path(f"M{cx} 44 L{cx - 64} 8 Q{cx - 76} 44 {cx - 64} 80 Z", main))
        o.append(path(f"M{cx} 44 L{cx + 64} 8 Q{cx + 76} 44 {cx + 64} 80 Z", main))
        o.append(circle(cx, 44, 16, main))
    else:  # wide sun hat with a ribbon and a flower
        o.append(ellipse(cx, brim - 6, 118, 22, P.LEMON if main != P.LEMON else P.ORANGE))
        o.append(path(f"M{cx - 64} {brim - 8} C{cx - 64} 10 {cx + 64} 10 {cx + 64} {brim - 8} Z",
                      P.LEMON if main != P.LEMON else P.ORANGE))
        o.append(path(f"M{cx - 64} {brim - 26} Q{cx} {brim - 14} {cx + 64} {brim - 26} V{brim - 8} "
                      f"Q{cx} {brim + 4} {cx - 64} {brim - 8} Z", main))
        o.append(circle(cx + 40, brim - 20, 14, second))
        o.append(circle(cx + 40, brim - 20, 5, P.CORAL, None))
    return "", "".join(o)


# ---- neckwear ---------------------------------------------------------------------------

# Where the head meets the body, in the model canvas, for a neck item at dog 1's anchor: the middle of the
# collar band. Dog 2 wears the same picture 5 left and 30 lower, which puts it where dog 2's head meets
# its body too (its chin is 24 lower, its head 6 further right than dog 1's, against the anchor).
NECK = (257, 255)
NECK_HALF_WIDTH = 52   # the band's ends stay on the narrower neck, dog 2's, with their outline
NECK_SAG = 24          # the band curves down to the middle of the neck from ends this much higher


def neckwear(index):
    """Sixteen neck items, each around the collar band that runs along the neck just below the chin."""
    design, (main, second) = index % 8, COLOURWAYS[(index // 8 * 3 + index + 2) % 8]
    cx, cy = NECK
    half, sag = NECK_HALF_WIDTH, NECK_SAG
    band = f"M{cx - half} {cy - sag} Q{cx} {cy + sag} {cx + half} {cy - sag}"
    o = []

    def collar(colour):
        o.append(path(band, None, P.OUTLINE, 26))
        o.append(path(band, None, colour, 14))

    def along(t):
        """The point of the band at t (0 at its left end, 1 at its right)."""
        x = cx - half + 2 * half * t
        return x, cy - sag + 4 * sag * t * (1 - t)

    if design == 0:  # collar with a round tag
        collar(main)
        o.append(circle(cx, cy + 20, 15, P.GOLDEN))
        o.append(heart(cx, cy + 20, 6, second if second != P.WHITE else P.PINK, None))
    elif design == 1:  # bow tie
        collar(main)
        o.append(path(f"M{cx} {cy + 2} L{cx - 44} {cy - 22} L{cx - 44} {cy + 26} Z", second if second != P.WHITE else P.LEMON))
        o.append(path(f"M{cx} {cy + 2} L{cx + 44} {cy - 22} L{cx + 44} {cy + 26} Z", second if second != P.WHITE else P.LEMON))
        for x in (cx - 30, cx + 30):
            o.append(circle(x, cy - 4, 4.5, main, None))
            o.append(circle(x + 4, cy + 10, 4.5, main, None))
        o.append(rect(cx - 11, cy - 11, 22, 26, 8, main))
    elif design == 2:  # scarf with a hanging end
        collar(main)
        o.append(path(f"M{cx + 18} {cy - 2} L{cx + 44} {cy + 50} L{cx + 14} {cy + 56} L{cx + 2} {cy + 6} Z", main))
        for i in range(3):
            o.append(path(f"M{cx + 8 + i * 4} {cy + 18 + i * 12} l26 -6", None, second, 6))
    elif design == 3:  # bandana
        o.append(path(f"M{cx - half - 6} {cy - sag - 4} Q{cx} {cy - 2} {cx + half + 6} {cy - sag - 4} "
                      f"L{cx} {cy + 46} Z", main))
        for x, y in ((cx - 26, cy - 2), (cx + 24, cy), (cx, cy + 24), (cx - 44, cy - 16), (cx + 42, cy - 14)):
            o.append(circle(x, y, 5.5, second, None))
    elif design == 4:  # pearls
        for i in range(11):
            x, y = along(i / 10)
            o.append(circle(x, y, 9, P.WHITE if i % 2 else second, P.OUTLINE, 3))
        o.append(heart(cx, cy + 26, 12, main))
    elif design == 5:  # bell collar
        collar(main)
        o.append(circle(cx, cy + 22, 16, P.GOLDEN))
        o.append(path(f"M{cx - 11} {cy + 24} H{cx + 11}", None, P.OUTLINE, 4))
        o.append(circle(cx, cy + 31, 3.5, P.OUTLINE, None))
    elif design == 6:  # big soft bow
        collar(second if second != P.WHITE else P.LEMON)
        o.append(path(f"M{cx} {cy} C{cx - 30} {cy - 40} {cx - 66} {cy - 18} {cx - 52} {cy + 12} C{cx - 38} {cy + 28} "
                      f"{cx - 16} {cy + 14} {cx} {cy} Z", main))
        o.append(path(f"M{cx} {cy} C{cx + 30} {cy - 40} {cx + 66} {cy - 18} {cx + 52} {cy + 12} C{cx + 38} {cy + 28} "
                      f"{cx + 16} {cy + 14} {cx} {cy} Z", main))
        o.append(path(f"M{cx - 6} {cy + 6} L{cx - 22} {cy + 46} L{cx - 6} {cy + 40} Z", main))
        o.append(path(f"M{cx + 6} {cy + 6} L{cx + 22} {cy + 46} L{cx + 6} {cy + 40} Z", main))
        o.append(circle(cx, cy, 12, second))
    else:  # flower garland
        for i in range(6):
            x, y = along(0.06 + 0.88 * i / 5)
            for k in range(5):
                a = math.tau * k / 5 + i
                o.append(circle(x + 8 * math.cos(a), y + 8 * math.sin(a), 6.5, main if i % 2 else second, P.OUTLINE, 2.5))
            o.append(circle(x, y, 5, P.LEMON, P.OUTLINE, 2.5))
    return "", "".join(o)


# ---- glasses ----------------------------------------------------------------------------

LENSES = [(219, 128), (295, 128)]


def glasses(index):
    design, (main, second) = index % 8, COLOURWAYS[(index // 8 * 5 + index + 4) % 8]
    tint = 0.75 if design == 4 else 0.28
    lens_colour = P.OUTLINE if design == 4 else P.SKY
    o = []
    (lx, ly), (rx, ry) = LENSES
    o.append(path(f"M{lx - 32} {ly - 6} L{lx - 70} {ly - 16} M{rx + 32} {ry - 6} L{rx + 70} {ry - 16}", None, P.OUTLINE, 12))
    o.append(path(f"M{lx - 32} {ly - 6} L{lx - 70} {ly - 16} M{rx + 32} {ry - 6} L{rx + 70} {ry - 16}", None, main, 6))
    o.append(path(f"M{lx + 26} {ly - 6} Q{(lx + rx) / 2} {ly - 24} {rx - 26} {ry - 6}", None, P.OUTLINE, 12))
    o.append(path(f"M{lx + 26} {ly - 6} Q{(lx + rx) / 2} {ly - 24} {rx - 26} {ry - 6}", None, main, 6))
    for x, y in LENSES:
        if design == 0:
            shape = f'<circle cx="{x}" cy="{y}" r="32"/>'
        elif design == 1:
            shape = f'<path d="{heart_path(x, y + 2, 30)}"/>'
        elif design == 2:
            pts = star_points(x, y + 2, 40, 20)
            shape = '<path d="M' + " L".join(f"{num(a)} {num(b)}" for a, b in pts) + ' Z"/>'
        elif design == 3:
            shape = f'<rect x="{x - 32}" y="{y - 26}" width="64" height="52" rx="14"/>'
        elif design == 4:
            shape = f'<ellipse cx="{x}" cy="{y + 2}" rx="36" ry="28"/>'
        elif design == 5:  # cat-eye
            side = -1 if x < 256 else 1
            shape = (f'<path d="M{x - 32} {y - 8} Q{x} {y - 26} {x + 32} {y - 8} L{x + 36 * side if side > 0 else x + 32} '
                     f'{y - 24 if side > 0 else y - 8} Q{x} {y + 44} {x - 32} {y - 8} Z"/>')
            shape = f'<path d="M{x - 34} {y - 10} Q{x} {y - 24} {x + 34} {y - 10} Q{x + 30} {y + 30} {x} {y + 28} Q{x - 30} {y + 30} {x - 34} {y - 10} Z"/>'
        elif design == 6:  # goggles
            shape = f'<rect x="{x - 36}" y="{y - 28}" width="72" height="56" rx="28"/>'
        else:  # flower rims
            shape = f'<circle cx="{x}" cy="{y}" r="28"/>'
        o.append(f'<g fill="{lens_colour}" fill-opacity="{tint}" stroke="{P.OUTLINE}" stroke-width="14" '
                 f'stroke-linejoin="round">{shape}</g>')
        o.append(f'<g fill="none" stroke="{main}" stroke-width="7" stroke-linejoin="round">{shape}</g>')
        if design == 7:
            for k in range(8):
                a = math.tau * k / 8
                o.append(circle(x + 34 * math.cos(a), y + 34 * math.sin(a), 8, second, P.OUTLINE, 2.5))
        o.append(path(f"M{x - 16} {y - 12} q 8 -6 16 -4", None, P.WHITE, 5, opacity=0.8))
    return "", "".join(o)


# ---- toys -------------------------------------------------------------------------------

# The floor the dog sits on, in the model canvas: the lowest edge of its paws' fur.
FLOOR = 706
# How far each toy reaches below the point it is drawn around; the balloon (None) floats on its string.
TOY_REACH = [72, 48, 84, None, 72, 76, 80, 80]


def toy(index):
    """Props beside the dog, standing on its floor; the balloon floats at its side. The toys' picture
    reaches from the floor up, so it is taller than any toy."""
    design, (main, second) = index % 8, COLOURWAYS[(index // 8 * 2 + index + 1) % 8]
    reach = TOY_REACH[design]
    cx, cy = 440, (562 if reach is None else FLOOR - reach)
    o = []
    if design == 0:  # ball
        o.append(circle(cx, cy + 20, 52, main))
        o.append(path(f"M{cx - 50} {cy + 6} Q{cx} {cy + 40} {cx + 50} {cy + 6}", None, second, 12))
        o.append(path(f"M{cx - 28} {cy - 8} q 10 -12 24 -14", None, P.WHITE, 7, opacity=0.8))
    elif design == 1:  # bone
        o.append(path(f"M{cx - 40} {cy + 10} H{cx + 40} M{cx - 40} {cy + 10} H{cx + 40}", None, P.OUTLINE, 40))
        for x in (cx - 48, cx + 48):
            for dy in (-12, 32):
                o.append(circle(x, cy + dy - 4 + 4, 20, P.CREAM))
        o.append(rect(cx - 48, cy - 6, 96, 32, 10, P.CREAM, None))
        o.append(path(f"M{cx - 30} {cy + 2} H{cx + 30}", None, main, 6))
    elif design == 2:  # teddy bear
        for x in (cx - 34, cx + 34):
            o.append(circle(x, cy - 40, 16, P.BROWN))
        o.append(ellipse(cx, cy + 48, 44, 36, P.BROWN))
        o.append(circle(cx, cy - 10, 40, P.BROWN))
        o.append(ellipse(cx, cy + 2, 16, 12, P.CREAM, None))
        o.append(circle(cx, cy - 4, 5, P.NOSE, None))
        for x in (cx - 14, cx + 14):
            o.append(circle(x, cy - 18, 5, P.EYE, None))
        o.append(path(f"M{cx - 18} {cy + 28} L{cx} {cy + 38} L{cx + 18} {cy + 28} L{cx} {cy + 46} Z", main, P.OUTLINE, 4))
    elif design == 3:  # balloon on a string
        o.append(path(f"M{cx} {cy + 20} Q{cx - 16} {cy + 50} {cx + 4} {cy + 82}", None, P.OUTLINE, 4))
        o.append(ellipse(cx, cy - 26, 46, 54, main))
        o.append(poly([(cx - 8, cy + 34), (cx + 8, cy + 34), (cx, cy + 24)], main, P.OUTLINE, 4))
        o.append(ellipse(cx - 18, cy - 48, 9, 16, P.WHITE, None, rot=20, opacity=0.8))
    elif design == 4:  # rubber duck
        o.append(path(f"M{cx - 58} {cy + 20} Q{cx - 60} {cy + 72} {cx} {cy + 72} Q{cx + 60} {cy + 72} {cx + 56} {cy + 16} "
                      f"Q{cx + 20} {cy + 34} {cx - 58} {cy + 20} Z", P.LEMON))
        o.append(circle(cx + 20, cy - 12, 32, P.LEMON))
        o.append(path(f"M{cx + 46} {cy - 8} Q{cx + 76} {cy - 4} {cx + 50} {cy + 8} Z", P.ORANGE, P.OUTLINE, 4))
        o.append(circle(cx + 28, cy - 20, 5, P.EYE, None))
        o.append(path(f"M{cx - 30} {cy + 34} q 20 14 40 0", None, P.OUTLINE, 4))
        o.append(path(f"M{cx - 20} {cy + 72} H{cx + 20}", None, main, 8))
    elif design == 5:  # gift box
        o.append(rect(cx - 50, cy - 8, 100, 84, 10, main))
        o.append(rect(cx - 58, cy - 30, 116, 28, 8, main))
        o.append(rect(cx - 10, cy - 30, 20, 106, 0, second))
        o.append(path(f"M{cx} {cy - 30} C{cx - 40} {cy - 70} {cx - 60} {cy - 30} {cx} {cy - 30} "
                      f"C{cx + 60} {cy - 30} {cx + 40} {cy - 70} {cx} {cy - 30} Z", second))
    elif design == 6:  # lollipop
        o.append(rect(cx - 6, cy, 12, 80, 6, P.WHITE))
        o.append(circle(cx, cy - 20, 44, main))
        o.append(path(f"M{cx} {cy - 20} m-30 0 a30 30 0 1 1 30 30 a18 18 0 1 1 -18 -18 a6 6 0 1 1 6 6",
                      None, second, 7))
    else:  # flower in a pot
        o.append(path(f"M{cx} {cy + 20} V{cy - 20}", None, P.GREEN_DARK, 8))
        o.append(ellipse(cx + 16, cy, 16, 8, P.GREEN, P.OUTLINE, 3, rot=-30))
        for k in range(6):
            a = math.tau * k / 6
            o.append(circle(cx + 22 * math.cos(a), cy - 30 + 22 * math.sin(a), 16, main))
        o.append(circle(cx, cy - 30, 14, P.LEMON))
        o.append(path(f"M{cx - 40} {cy + 20} H{cx + 40} L{cx + 30} {cy + 80} H{cx - 30} Z", P.CORAL))
        o.append(rect(cx - 46, cy + 14, 92, 18, 6, second if second != P.WHITE else P.ORANGE))
    return "", "".join(o)


def item_body(category, picture):
    """Defs and body of one item in model-canvas coordinates; `picture` counts from 1."""
    if category == 1:
        model = 1 if picture > COUNT else 2
        return clothes(model, (picture - 1) % COUNT), model
    maker = {2: hat, 3: neckwear, 4: glasses, 5: toy}[category]
    defs, body = maker(picture - 1)
    return (defs, body), 1


def item_in_picture(category, picture):
    """The item as it lies in its own picture: (width, height, defs, body)."""
    (defs, body), model = item_body(category, picture)
    _, (w, h) = CATEGORIES[category]
    ox, oy = picture_origin(category, 1 if category == 3 else model)
    return w, h, defs, group(body, transform=f"translate({num(-ox)} {num(-oy)})")


def item_picture(category, picture):
    w, h, defs, body = item_in_picture(category, picture)
    return doc(w, h, body, defs)


def fitted(width, height, defs, body, box, radius=None):
    """`body`, drawn on a width x height picture, scaled and moved so that what it covers is centred in
    `box` (x, y, w, h) and fills it as far as its shape allows; with `radius`, no corner of what it covers
    lies further than that from the box's centre either."""
    bx, by, bw, bh = raster.opaque_box(doc(width, height, body, defs))
    fx, fy, fw, fh = box
    scale = min(fw / bw, fh / bh)
    if radius:
        scale = min(scale, 2 * radius / math.hypot(bw, bh))
    scale = math.floor(scale * 100) / 100  # written with two decimals: never round up past the box
    tx = fx + (fw - bw * scale) / 2 - bx * scale
    ty = fy + (fh - bh * scale) / 2 - by * scale
    return group(body, transform=f"translate({num(tx)} {num(ty)}) scale({num(scale)})")


# Where an icon's art goes in its 120 x 110 picture: the picker centres the icon on a 140 x 124 cell card,
# and this keeps the art clear of the card's rounded border by a margin.
ICON_ART = (10, 12, 100, 80)


def icon_picture(category, picture):
    w, h, defs, body = item_in_picture(category, picture)
    iw, ih = ICON_SIZE
    return doc(iw, ih, fitted(w, h, defs, body, ICON_ART), defs)

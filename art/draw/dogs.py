"""The two dogs, drawn on the 394 x 712 model canvas, and the pictures fitted to them.

The game fixes a few points on each dog (closed eyes, tail root, item anchors); the
shapes below are laid out around them. All coordinates are SVG pixels on the model
canvas (y down); `EYES`, `TAIL` and the item anchors are converted from the game's
lower-left coordinates with `up`.
"""

import math

from . import palette as P
from .svg import (STROKE, Rand, circle, doc, ellipse, group, num, path, rect, up)

W, H = 394, 712

# Centre of the closed-eyes picture and of the tail root, in the game's coordinates.
EYES_AT = {1: (255.0, 587.5), 2: (259.5, 581.0)}
TAIL_AT = {1: (249.0, 86.0), 2: (79.5, 189.0)}
CLOSED_EYES_SIZE = (150, 60)
TAIL_SIZE = {1: (440, 440), 2: (300, 300)}
# One wag: rest, swing out, rest, swing in; the first frame is also the resting pose.
TAIL_ANGLES = [0, 15, 0, -13]


def eye_centres(model):
    ex, ey = EYES_AT[model]
    cy = up(H, ey)
    half = 38 if model == 1 else 37.5
    return [(ex - half, cy), (ex + half, cy)]


class Part:
    """One ellipse or rounded rectangle of a dog; the dog's silhouette is the union of its parts."""

    def __init__(self, kind, *geometry, fill="fur", line=True, body=True):
        self.kind, self.geometry, self.fill, self.line, self.body = kind, geometry, fill, line, body

    def svg(self, fill, stroke=P.OUTLINE, width=STROKE):
        g = self.geometry
        if self.kind == "p":
            return path(_bezier_d(g[0]), fill, stroke, width)
        if self.kind == "e":
            cx, cy, rx, ry, *rot = g
            return ellipse(cx, cy, rx, ry, fill, stroke, width, rot=rot[0] if rot else 0)
        x, y, w, h, r = g
        return rect(x, y, w, h, r, fill, stroke, width)

    def contains(self, x, y, margin=0.0):
        g = self.geometry
        if self.kind == "p":
            return _in_polygon(_flatten(g[0]), x, y, margin)
        if self.kind == "e":
            cx, cy, rx, ry, *rot = g
            a = math.radians(-(rot[0] if rot else 0))
            dx, dy = x - cx, y - cy
            dx, dy = dx * math.cos(a) - dy * math.sin(a), dx * math.sin(a) + dy * math.cos(a)
            return (dx / (rx + margin)) ** 2 + (dy / (ry + margin)) ** 2 <= 1.0
        rx, ry, w, h, r = g
        return rx - margin <= x <= rx + w + margin and ry - margin <= y <= ry + h + margin


def _bezier_d(segments):
    start, *curves = segments
    d = f"M{num(start[0])} {num(start[1])}"
    for c1, c2, end in curves:
        d += " C" + " ".join(f"{num(px)} {num(py)}" for px, py in (c1, c2, end))
    return d + " Z"


def _flatten(segments, steps=16):
    start, *curves = segments
    pts, p0 = [start], start
    for c1, c2, end in curves:
        for i in range(1, steps + 1):
            t = i / steps
            a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
            pts.append((a * p0[0] + b * c1[0] + c * c2[0] + d * end[0],
                        a * p0[1] + b * c1[1] + c * c2[1] + d * end[1]))
        p0 = end
    return pts


def _in_polygon(pts, x, y, margin):
    hit = False
    for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    if hit or margin <= 0:
        if margin < 0 and hit:
            return all(math.hypot(x - px, y - py) >= -margin for px, py in pts)
        return hit
    return any(math.hypot(x - px, y - py) <= margin for px, py in pts)


def _parts(model):
    if model == 1:
        return [
            Part("e", 128, 600, 78, 92),                      # left haunch
            Part("e", 318, 600, 72, 88),                      # right haunch
            Part("e", 92, 690, 44, 17),                       # left back foot
            Part("e", 350, 688, 38, 17),                      # right back foot
            Part("p", [(186, 205), ((150, 300), (100, 380), (104, 500)), ((106, 600), (150, 645), (224, 645)),
                       ((300, 645), (346, 600), (344, 500)), ((342, 390), (330, 300), (316, 205))]),  # torso
            Part("e", 226, 486, 64, 118, fill="light", line=False),
            Part("r", 166, 480, 50, 208, 25),                 # front legs
            Part("r", 236, 480, 50, 208, 25),
            Part("e", 190, 688, 36, 19, fill="light"),        # front paws
            Part("e", 262, 688, 36, 19, fill="light"),
            Part("e", 257, 140, 114, 106),                    # head
            Part("e", 256, 194, 68, 48, fill="light", line=False),  # muzzle
            Part("e", 162, 172, 27, 70, 5, fill="ear"),       # floppy ears
            Part("e", 352, 172, 26, 70, -5, fill="ear"),
        ]
    return [
        Part("e", 120, 592, 80, 94),
        Part("e", 316, 604, 68, 84),
        Part("e", 92, 692, 42, 16),
        Part("e", 346, 690, 38, 16),
        Part("p", [(198, 228), ((160, 320), (110, 400), (112, 510)), ((114, 610), (156, 655), (222, 655)),
                   ((290, 655), (334, 610), (332, 510)), ((330, 410), (318, 320), (310, 228))]),
        Part("e", 290, 470, 46, 64, fill="patch", line=False, body=False),
        Part("e", 222, 500, 54, 110, fill="light", line=False),
        Part("r", 172, 492, 46, 198, 23),
        Part("r", 236, 492, 46, 198, 23),
        Part("e", 195, 689, 33, 18, fill="light"),
        Part("e", 259, 689, 33, 18, fill="light"),
        Part("e", 258, 150, 106, 112),
        Part("e", 214, 126, 42, 38, fill="patch", line=False, body=False),
        Part("e", 258, 220, 58, 50, fill="light", line=False),
        Part("e", 166, 200, 27, 92, 6, fill="ear"),
        Part("e", 350, 200, 26, 90, -5, fill="ear"),
    ]


def silhouette_parts(model):
    return [p for p in _parts(model) if p.body]


def inside(model, x, y, margin=0.0):
    return any(p.contains(x, y, margin) for p in silhouette_parts(model))


def chin(model, x):
    """The lowest point of the dog's head and muzzle (not its ears) above column x, or None where the
    head does not reach: the line along which the head meets the body."""
    lowest = None
    for p in silhouette_parts(model):
        if p.kind != "e" or p.fill == "ear" or p.geometry[1] > 260:
            continue
        cx, cy, rx, ry = p.geometry[:4]
        if abs(x - cx) < rx:
            y = cy + ry * math.sqrt(1 - ((x - cx) / rx) ** 2)
            lowest = y if lowest is None else max(lowest, y)
    return lowest


def colours(model, wet=False):
    if model == 1:
        fur, light, ear = (P.GOLD, P.GOLD_LIGHT, P.GOLD_DARK)
        return {"fur": fur, "light": light, "ear": ear, "patch": P.GOLD_DARK, "wet": wet}
    return {"fur": P.SNOW, "light": P.CREAM, "ear": P.PATCH, "patch": P.PATCH, "wet": wet}


# The eyelids of the closed-eyes picture around each eye centre, half-width and half-height in pixels.
EYELID = (22, 25)


def coat_mask(model, id_, reach=0.0, soft=0.0):
    """A mask of the dog's whole coat for a layer drawn over it (use with `masked`).

    `reach` grows the coat that many pixels into the outline around it, `soft` fades its edge out over
    about twice that many. A mask rather than a clip path: a clip path of overlapping parts is filled by
    winding, and parts drawn in opposite directions cancel where they overlap, leaving holes."""
    grow = {"stroke": "#fff", "width": 2 * reach} if reach else {"stroke": None}
    shapes = "".join(p.svg("#fff", **grow) for p in silhouette_parts(model))
    blur = ""
    if soft:
        blur = f' filter="url(#{id_}-soft)"'
        shapes_defs = (f'<filter id="{id_}-soft" x="0" y="0" width="{W}" height="{H}" filterUnits="userSpaceOnUse">'
                       f'<feGaussianBlur stdDeviation="{num(soft)}"/></filter>')
    else:
        shapes_defs = ""
    return (shapes_defs + f'<mask id="{id_}" maskUnits="userSpaceOnUse" x="0" y="0" width="{W}" height="{H}">'
            f"<g{blur}>{shapes}</g></mask>")


def masked(body, id_, opacity=None):
    return group(body, opacity=opacity, extra=f'mask="url(#{id_})"')


def disc_inside(models, x, y, r, reach=0.0):
    """Whether the disc of radius r around (x, y) lies inside the coat of every dog in `models`, up to
    `reach` pixels into the outline: its centre and points all round its rim are checked."""
    for model in models:
        if not inside(model, x, y, reach):
            return False
        for k in range(20):
            a = math.tau * k / 20
            if not inside(model, x + r * math.cos(a), y + r * math.sin(a), reach):
                return False
    return True


def _face(model):
    out = []
    for i, (x, y) in enumerate(eye_centres(model)):
        out.append(ellipse(x, y, 17, 21, P.EYE, None))
        out.append(circle(x + 5, y - 8, 6.5, P.WHITE, None))
        out.append(circle(x - 5, y + 8, 3, P.WHITE, None))
    if model == 1:
        nose_y, mouth_y, mx = 170, 184, 256
        # a little curl of fur on top of the head
        out.append(path("M236 42 C236 18 262 14 268 30 C272 42 258 48 252 40", None, P.OUTLINE, 5))
    else:
        nose_y, mouth_y, mx = 196, 211, 258
    out.append(ellipse(mx, nose_y, 21, 14, P.NOSE, None))
    out.append(ellipse(mx - 6, nose_y - 5, 7, 3.5, P.WHITE, None, opacity=0.8))
    out.append(path(f"M{mx} {mouth_y - 2} L{mx} {mouth_y + 8}", None, P.OUTLINE, 5))
    out.append(path(f"M{mx - 24} {mouth_y + 6} Q{mx - 12} {mouth_y + 20} {mx} {mouth_y + 8} "
                    f"Q{mx + 12} {mouth_y + 20} {mx + 24} {mouth_y + 6}", None, P.OUTLINE, 5))
    out.append(path(f"M{mx - 10} {mouth_y + 13} Q{mx} {mouth_y + 36} {mx + 10} {mouth_y + 13} Z",
                    P.TONGUE, P.OUTLINE, 4))
    for x, y in eye_centres(model):
        out.append(ellipse(x - (22 if x < mx else -22), y + 44, 14, 8, P.BLUSH, None, opacity=0.7))
    return "".join(out)


def fur_of(model):
    return P.GOLD if model == 1 else P.SNOW


def _front_paws(model):
    return [p.geometry[:2] for p in _parts(model) if p.kind == "e" and p.geometry[1] >= 686 and p.fill == "light"]


def _wet_details(model, mask_id):
    """Streaks of shine, drops at the chin and the ear tips, wet paws: a wet dog at a glance. Every
    drop sits on the fur, so the wet dog has exactly the dry dog's outline."""
    r = Rand(40 + model)
    out = []
    # a cool sheen over the body, fading in below the chin (the face keeps its colour for the eyelids)
    chin = 250 if model == 1 else 275
    out.append(f'<linearGradient id="{mask_id}-sheen" gradientUnits="userSpaceOnUse" x1="0" y1="{chin - 10}" '
               f'x2="0" y2="{chin + 40}"><stop offset="0" stop-color="{P.WATER_DEEP}" stop-opacity="0"/>'
               f'<stop offset="1" stop-color="{P.WATER_DEEP}"/></linearGradient>')
    out.append(masked(rect(0, chin - 10, W, H - chin + 10, 0, f"url(#{mask_id}-sheen)", None), mask_id, opacity=0.16))
    for _ in range(14):
        x, y = r.uniform(90, 360), r.uniform(300, 660)
        if inside(model, x, y, -10):
            out.append(path(f"M{num(x)} {num(y)} q 6 22 0 40", None, P.WHITE, 5, opacity=0.55))
    for x, y in ([(160, 206), (200, 262), (256, 250), (310, 258), (352, 206)] if model == 1 else
                 [(168, 254), (220, 276), (258, 276), (298, 276), (350, 250)]):
        out.append(path(f"M{x} {y + 4} q -10 16 0 24 q 10 -8 0 -24 Z", P.WATER, P.WATER_DEEP, 3))
    for x, y in _front_paws(model):
        out.append(ellipse(x - 6, y + 4, 14, 4, P.WATER, None, opacity=0.8))
    return "".join(out)


def dog_body(model, wet=False, clip_id="dogclip"):
    """The whole dog without its tail, for the model pictures and the smaller portraits."""
    c = colours(model)
    parts = _parts(model)
    outline = "".join(p.svg(P.OUTLINE, P.OUTLINE, STROKE * 2) for p in parts if p.body)
    fills = []
    for p in parts:
        fill = c[p.fill]
        if p.fill == "patch" and not p.body:
            # patches follow the part they sit on
            target = "head" if p.geometry[1] < 200 else "torso"
            clip = f"{clip_id}-{target}"
            fills.append(group(p.svg(fill, None), clip=clip))
            continue
        fills.append(p.svg(fill, P.OUTLINE if p.line else None))
    head = parts[[i for i, p in enumerate(parts) if p.kind == "e" and p.geometry[3] > 100
                  and p.geometry[1] < 200][0]]
    torso = [p for p in parts if p.kind == "p"][0]
    defs = ((coat_mask(model, f"{clip_id}-coat") if wet else "")
            + f'<clipPath id="{clip_id}-head">{head.svg("#000", None)}</clipPath>'
            + f'<clipPath id="{clip_id}-torso">{torso.svg("#000", None)}</clipPath>')
    # toe lines on the front paws
    toes = []
    for cx, cy in _front_paws(model):
        toes.append(path(f"M{cx - 11} {cy + 4} l0 12 M{cx + 11} {cy + 4} l0 12", None, P.OUTLINE, 4))
    body = outline + "".join(fills) + "".join(toes) + _face(model)
    if wet:
        body += _wet_details(model, f"{clip_id}-coat")
    return defs, body


def model_picture(model, wet=False):
    defs, body = dog_body(model, wet)
    return doc(W, H, body, defs)


def closed_eyes_picture(model):
    """Eyelids in the fur colour around each eye, with a happy closed line; centred on EYES_AT. The spa
    draws them under its coat layers, so they are as muddy, wet or soapy as the face round them."""
    w, h = CLOSED_EYES_SIZE
    ex, ey = EYES_AT[model]
    ox, oy = ex - w / 2, up(H, ey) - h / 2
    c = colours(model)
    out = []
    for i, (x, y) in enumerate(eye_centres(model)):
        lid = c["patch"] if (model == 2 and i == 0) else c["fur"]
        lx, ly = x - ox, y - oy
        out.append(ellipse(lx, ly, *EYELID, lid, None))
        out.append(path(f"M{num(lx - 16)} {num(ly - 2)} Q{num(lx)} {num(ly + 14)} {num(lx + 16)} {num(ly - 2)}",
                        None, P.OUTLINE, 5))
        out.append(path(f"M{num(lx - 12)} {num(ly + 5)} l-5 6 M{num(lx + 12)} {num(ly + 5)} l5 6", None, P.OUTLINE, 3.5))
    return doc(w, h, "".join(out))


# The tail's middle line in its own picture (root at the centre) as Bezier segments, and the widths of its
# outline and of its fur along that line.
TAIL_LINE = {
    1: [(240, 232), ((284, 208), (324, 168), (345, 100)), ((358, 62), (340, 30), (312, 36)),
        ((292, 40), (290, 64), (306, 70))],
    2: [(170, 160), ((140, 150), (110, 120), (98, 80)), ((90, 52), (96, 34), (106, 22))],
}
TAIL_WIDTH = {1: (46, 32), 2: (30, 18)}


def _open_d(segments):
    return _bezier_d(segments)[:-2]


def tail_points(model, steps=16):
    """Points along the tail's middle line, root first."""
    return _flatten(TAIL_LINE[model], steps)


def tail_outline(model, fill, stroke_width=None):
    """The tail's whole shape, outline included, in one colour (for masks)."""
    return path(_open_d(TAIL_LINE[model]), None, fill, stroke_width or TAIL_WIDTH[model][0])


def _tail_shape(model):
    """The tail in its own picture, root at the centre; its first stretch hides behind the body."""
    d = _open_d(TAIL_LINE[model])
    line, fur = TAIL_WIDTH[model]
    if model == 1:
        return (path(d, None, P.OUTLINE, line) + path(d, None, P.GOLD, fur)
                + path("M318 120 q12 -12 16 -30", None, P.GOLD_LIGHT, 8))
    tip = "M" + _open_d([TAIL_LINE[2][1][2], TAIL_LINE[2][2]])[1:]
    return (path(d, None, P.OUTLINE, line) + path(d, None, P.SNOW, fur)
            + path(tip, None, P.PATCH, fur))


def tail_picture(model, frame):
    w, h = TAIL_SIZE[model]
    angle = TAIL_ANGLES[frame - 1] * (1 if model == 1 else -1)
    body = group(_tail_shape(model), transform=f"rotate({angle} {w / 2} {h / 2})")
    return doc(w, h, body)


def portrait(model, scale, dx, dy, clip_id):
    """The dog with its tail, scaled into another picture (select cards, home screen)."""
    defs, body = dog_body(model, clip_id=clip_id)
    tw, th = TAIL_SIZE[model]
    tx, ty = TAIL_AT[model]
    tail = group(group(_tail_shape(model), transform=f"rotate({TAIL_ANGLES[1] * (1 if model == 1 else -1)} {tw / 2} {th / 2})"),
                 transform=f"translate({num(tx - tw / 2)} {num(up(H, ty) - th / 2)})")
    return defs, group(tail + body, transform=f"translate({num(dx)} {num(dy)}) scale({num(scale)})")

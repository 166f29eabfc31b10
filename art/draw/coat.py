"""The four coat layers of the spa: dirt, water, shower gel and foam, each 394 x 712.

Dirt, water and gel are clipped to the dog's own silhouette so they line up with it.
The foam picture is shared by both dogs and drawn 45 units to the right of them in the
game, so its bubbles sit 45 units left inside the picture and only where both dogs have
fur; bubbles may spill a little over the outline, as foam does.
"""

import math

from . import dogs
from . import palette as P
from .svg import Rand, circle, doc, ellipse, group, num, path

W, H = dogs.W, dogs.H
BUBBLES_SHIFT = 45


def _near_eyes(model, x, y, distance):
    return any(math.hypot(x - ex, y - ey) < distance for ex, ey in dogs.eye_centres(model))


def _blob(r, x, y, size, fill, opacity):
    """A soft splodge made of a few overlapping circles."""
    out = [circle(x, y, size, fill, None)]
    for _ in range(4):
        a = r.uniform(0, math.tau)
        d = size * r.uniform(0.5, 0.9)
        out.append(circle(x + d * math.cos(a), y + d * math.sin(a), size * r.uniform(0.45, 0.75), fill, None))
    return group("".join(out), opacity=opacity)


def _scatter(model, seed, count, margin=-6, eye_gap=0):
    r = Rand(seed)
    points = []
    tries = 0
    while len(points) < count and tries < count * 50:
        tries += 1
        x, y = r.uniform(0, W), r.uniform(0, H)
        if dogs.inside(model, x, y, margin) and not (eye_gap and _near_eyes(model, x, y, eye_gap)):
            points.append((x, y))
    return r, points


def dirty_picture(model):
    clip = dogs.silhouette_clip(model, "fur")
    body = [group(path(f"M0 0 H{W} V{H} H0 Z", P.MUD, None), opacity=0.32)]
    r, spots = _scatter(model, 100 + model, 34, eye_gap=34)
    for i, (x, y) in enumerate(spots):
        colour = P.DIRT_DARK if i % 3 == 0 else P.DIRT
        body.append(_blob(r, x, y, r.uniform(12, 26), colour, 0.78))
    for x, y in _scatter(model, 200 + model, 60, eye_gap=30)[1]:
        body.append(circle(x, y, 3.5, P.DIRT_DARK, None, opacity=0.8))
    # muddy paws
    for x in ((92, 190, 262, 350) if model == 1 else (92, 195, 259, 346)):
        body.append(ellipse(x, 694, 40, 18, P.DIRT_DARK, None, opacity=0.7))
    return doc(W, H, group("".join(body), clip="fur"), clip)


def water_picture(model):
    clip = dogs.silhouette_clip(model, "fur")
    body = [group(path(f"M0 0 H{W} V{H} H0 Z", P.WATER, None), opacity=0.2)]
    r, spots = _scatter(model, 300 + model, 26, eye_gap=30)
    for x, y in spots:
        s = r.uniform(6, 11)
        body.append(path(f"M{num(x)} {num(y - s * 1.6)} Q{num(x + s)} {num(y)} {num(x)} {num(y + s * 0.8)} "
                         f"Q{num(x - s)} {num(y)} {num(x)} {num(y - s * 1.6)} Z", P.WATER, P.WATER_DEEP, 2.5))
        body.append(circle(x - s * 0.3, y - s * 0.2, s * 0.25, P.WHITE, None))
    for x, y in _scatter(model, 350 + model, 12, margin=-20, eye_gap=40)[1]:
        body.append(path(f"M{num(x)} {num(y)} q 8 30 0 56", None, P.WHITE, 6, opacity=0.6))
    return doc(W, H, group("".join(body), clip="fur"), clip)


def showergel_picture(model):
    clip = dogs.silhouette_clip(model, "fur")
    body = []
    r, spots = _scatter(model, 400 + model, 70, margin=0, eye_gap=30)
    for x, y in spots:
        s = r.uniform(14, 28)
        body.append(circle(x, y, s, P.GEL, P.GEL_SHADE, 3, opacity=0.9))
        body.append(path(f"M{num(x - s * 0.5)} {num(y)} q {num(s * 0.5)} {num(-s * 0.6)} {num(s)} 0",
                         None, P.WHITE, 4, opacity=0.9))
    return doc(W, H, group("".join(body), clip="fur"), clip)


def bubbles_picture():
    r = Rand(500)
    out = []
    placed = 0
    tries = 0
    while placed < 110 and tries < 8000:
        tries += 1
        x, y = r.uniform(0, W), r.uniform(0, H)
        if not (dogs.inside(1, x, y, -8) and dogs.inside(2, x, y, -8)):
            continue
        if _near_eyes(1, x, y, 30) or _near_eyes(2, x, y, 30):
            continue
        s = r.uniform(9, 24)
        bx = x - BUBBLES_SHIFT
        out.append(circle(bx, y, s, P.FOAM, P.FOAM_SHADE, 3, opacity=0.92))
        out.append(circle(bx - s * 0.35, y - s * 0.35, s * 0.22, P.WHITE, P.SKY, 1.5))
        placed += 1
    return doc(W, H, "".join(out))

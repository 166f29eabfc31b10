"""The four coat layers of the spa: dirt, water, shower gel and foam, each 394 x 712.

Dirt and water are masked by the dog's own coat, the union of its parts, so they line up
with it and cover all of it, the face round the eyes included: the game draws the closed eyes
under these layers, so a blink shows lids in the same state as the face. Shower gel and foam are heaps of round blobs placed wholly on
the fur. The foam picture is shared by both dogs and drawn 45 units to the right of them in
the game, so its bubbles sit 45 units left inside the picture and only where both dogs
have fur.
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


# Dirt and water reach this far into the dog's outline and fade out over it, so that no clean rim is left
# along the edge of the fur and nothing shows beyond the dog.
COAT_REACH = 4
COAT_SOFT = 1.5


def _over_coat(model, body):
    mask = dogs.coat_mask(model, "fur", COAT_REACH, COAT_SOFT)
    return doc(W, H, dogs.masked(body, "fur"), mask)


def dirty_picture(model):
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
    return _over_coat(model, "".join(body))


def water_picture(model):
    body = [group(path(f"M0 0 H{W} V{H} H0 Z", P.WATER, None), opacity=0.2)]
    r, spots = _scatter(model, 300 + model, 26, eye_gap=30)
    for x, y in spots:
        s = r.uniform(6, 11)
        body.append(path(f"M{num(x)} {num(y - s * 1.6)} Q{num(x + s)} {num(y)} {num(x)} {num(y + s * 0.8)} "
                         f"Q{num(x - s)} {num(y)} {num(x)} {num(y - s * 1.6)} Z", P.WATER, P.WATER_DEEP, 2.5))
        body.append(circle(x - s * 0.3, y - s * 0.2, s * 0.25, P.WHITE, None))
    for x, y in _scatter(model, 350 + model, 12, margin=-20, eye_gap=40)[1]:
        body.append(path(f"M{num(x)} {num(y)} q 8 30 0 56", None, P.WHITE, 6, opacity=0.6))
    return _over_coat(model, "".join(body))


# Lather and foam are heaps of round blobs, each wholly on the fur (up to this far into the outline), so
# that their edges are the blobs' own round ones wherever the dog's outline runs.
BLOB_REACH = 3


def _heap(models, seed, spacing, sizes, eye_gap):
    """Blob centres and radii on the fur of every dog in `models`, one tried at each point of a grid
    `spacing` pixels apart, shaken a little and taken in a shuffled order so that the heap looks
    tumbled but leaves no bare patch: each blob as large as drawn from `sizes` or as large as fits there,
    and clear of the eyes by `eye_gap`."""
    r = Rand(seed)
    small, large = sizes
    points = [(x + r.uniform(-0.4, 0.4) * spacing, y + r.uniform(-0.4, 0.4) * spacing)
              for y in range(spacing // 2, H, spacing) for x in range(spacing // 2, W, spacing)]
    order = sorted(range(len(points)), key=lambda _: r.next())
    blobs = []
    for x, y in (points[i] for i in order):
        size = r.uniform(small, large)
        while size >= small * 0.5:
            clear = all(not _near_eyes(m, x, y, size + eye_gap) for m in models)
            if clear and dogs.disc_inside(models, x, y, size, BLOB_REACH):
                blobs.append((x, y, size))
                break
            size *= 0.8
    return blobs


def showergel_picture(model):
    body = []
    blobs = _heap([model], 400 + model, 22, (12, 28), 26)
    for x, y, s in blobs:
        body.append(circle(x, y, s, P.GEL, P.GEL_SHADE, 3, opacity=0.9))
        body.append(path(f"M{num(x - s * 0.5)} {num(y)} q {num(s * 0.5)} {num(-s * 0.6)} {num(s)} 0",
                         None, P.WHITE, 4, opacity=0.9))
    return doc(W, H, "".join(body))


def bubbles_picture():
    blobs = _heap([1, 2], 500, 20, (9, 24), 26)
    out = []
    for x, y, s in blobs:
        bx = x - BUBBLES_SHIFT
        out.append(circle(bx, y, s, P.FOAM, P.FOAM_SHADE, 3, opacity=0.92))
        out.append(circle(bx - s * 0.35, y - s * 0.35, s * 0.22, P.WHITE, P.SKY, 1.5))
    return doc(W, H, "".join(out))


# ---- the tail's coat ----------------------------------------------------------------------
#
# The tail is a picture of its own that wags, so its share of each layer is a picture of its own too, on
# the tail picture's canvas with the tail at rest; the game turns it with the tail.

TAIL_LAYERS = ("dirty", "water", "showergel", "bubbles")


def _along_tail(model, every):
    """Points on the tail's middle line `every` steps apart, from the root out to the tip."""
    return dogs.tail_points(model)[every // 2::every]


def _tail_masked(model, body):
    w, h = dogs.TAIL_SIZE[model]
    line, _ = dogs.TAIL_WIDTH[model]
    # the tail's outline is thicker than the body's, so the layer reaches as close to its outer edge
    mask = (f'<filter id="tail-soft" x="0" y="0" width="{w}" height="{h}" filterUnits="userSpaceOnUse">'
            f'<feGaussianBlur stdDeviation="{num(COAT_SOFT)}"/></filter>'
            f'<mask id="tail" maskUnits="userSpaceOnUse" x="0" y="0" width="{w}" height="{h}">'
            f'<g filter="url(#tail-soft)">{dogs.tail_outline(model, "#fff", line - 4)}</g></mask>')
    return doc(w, h, dogs.masked(body, "tail"), mask)


def tail_coat_picture(model, layer):
    w, h = dogs.TAIL_SIZE[model]
    _, fur = dogs.TAIL_WIDTH[model]
    r = Rand(600 + 10 * model + TAIL_LAYERS.index(layer))
    body = []
    if layer == "dirty":
        body.append(group(path(f"M0 0 H{w} V{h} H0 Z", P.MUD, None), opacity=0.32))
        for i, (x, y) in enumerate(_along_tail(model, 5)):
            colour = P.DIRT_DARK if i % 3 == 0 else P.DIRT
            body.append(_blob(r, x + r.uniform(-3, 3), y + r.uniform(-3, 3), fur * r.uniform(0.35, 0.55), colour, 0.78))
        for x, y in _along_tail(model, 3):
            body.append(circle(x + r.uniform(-fur / 3, fur / 3), y + r.uniform(-fur / 3, fur / 3), 3, P.DIRT_DARK, None,
                               opacity=0.8))
        return _tail_masked(model, "".join(body))
    if layer == "water":
        body.append(group(path(f"M0 0 H{w} V{h} H0 Z", P.WATER, None), opacity=0.2))
        for x, y in _along_tail(model, 9):
            s = min(8, fur / 3)
            body.append(path(f"M{num(x)} {num(y - s * 1.6)} Q{num(x + s)} {num(y)} {num(x)} {num(y + s * 0.8)} "
                             f"Q{num(x - s)} {num(y)} {num(x)} {num(y - s * 1.6)} Z", P.WATER, P.WATER_DEEP, 2))
        return _tail_masked(model, "".join(body))
    # lather and foam: round blobs on the middle line, each within the tail's outline
    fill, shade = (P.GEL, P.GEL_SHADE) if layer == "showergel" else (P.FOAM, P.FOAM_SHADE)
    for x, y in _along_tail(model, 4):
        s = fur / 2 * r.uniform(0.8, 1.05) + BLOB_REACH
        body.append(circle(x, y, s, fill, shade, 2.5, opacity=0.92))
        body.append(circle(x - s * 0.35, y - s * 0.35, s * 0.22, P.WHITE, None))
    return doc(w, h, "".join(body))

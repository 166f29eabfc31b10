"""The program's icon for the desktop's menus and launchers: the golden puppy's head and shoulders
on a sky tile with paw prints, the way the selection card shows it.

Drawn on a 512 x 512 canvas; smaller sizes are rendered from the same SVG, so the scalable icon and
the bitmaps are one picture.
"""

from . import dogs
from . import palette as P
from .svg import circle, doc, group, rect
from .ui import _paw

SIZE = 512
CORNER = 104   # the rounded tile that desktops expect of an application icon
MARGIN = 16    # room for the outline and a soft shadow inside the canvas


def app_icon():
    tile = SIZE - 2 * MARGIN
    clip = f'<clipPath id="tile">{rect(MARGIN, MARGIN, tile, tile, CORNER, "#000", None)}</clipPath>'
    # Scaled so the head fills the tile; the body below the chest falls outside it.
    scale = 1.18
    dx = (SIZE - dogs.W * scale) / 2 - 70
    defs, dog = dogs.portrait(1, scale, dx, MARGIN + 24, "icondog")
    inside = (rect(MARGIN, MARGIN, tile, tile, 0, P.SKY, None)
              + circle(SIZE / 2, SIZE * 0.46, SIZE * 0.36, P.WHITE, None, opacity=0.4)
              + _paw(92, 108, 18, P.WHITE, 0.6) + _paw(424, 420, 18, P.WHITE, 0.6)
              + dog)
    body = (rect(MARGIN, MARGIN + 6, tile, tile, CORNER, P.OUTLINE, None, opacity=0.25)
            + group(inside, clip="tile")
            + rect(MARGIN, MARGIN, tile, tile, CORNER, None, P.OUTLINE, 10))
    return doc(SIZE, SIZE, body, clip + defs)


def maskable_icon():
    """The same picture for launchers that cut their own shape out of it (a circle, a squircle): the sky
    to every edge, no tile or outline, and everything drawn four fifths the size about the centre, so
    that the head stays inside the middle circle every such shape keeps."""
    shrink = 0.8
    scale = 1.18 * shrink

    def inward(v):
        return SIZE / 2 + (v - SIZE / 2) * shrink

    dx = inward((SIZE - dogs.W * 1.18) / 2 - 70)
    defs, dog = dogs.portrait(1, scale, dx, inward(MARGIN + 24), "maskdog")
    body = (rect(0, 0, SIZE, SIZE, 0, P.SKY, None)
            + circle(SIZE / 2, inward(SIZE * 0.46), SIZE * 0.36 * shrink, P.WHITE, None, opacity=0.4)
            + _paw(inward(92), inward(108), 18 * shrink, P.WHITE, 0.6)
            + _paw(inward(424), inward(420), 18 * shrink, P.WHITE, 0.6)
            + dog)
    return doc(SIZE, SIZE, body, defs)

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

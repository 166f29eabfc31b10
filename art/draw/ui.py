"""Buttons, panels, shelf icons, spa tools and particle pictures. No words anywhere:
every button says what it does with a picture."""

import math

from . import dogs
from . import palette as P
from .svg import (circle, doc, ellipse, group, heart, linear, num, path, poly, radial, rect, star)


def round_button(size, colour, symbol, ring=P.WHITE):
    """A glossy round button; `symbol` is drawn on a 100 x 100 grid centred in it."""
    r = size / 2
    s = size / 100
    defs = linear("shine", [(0, P.WHITE), (1, colour)], 0, 0, 0, 1)
    body = (circle(r, r + 2 * s, r - 5 * s, P.OUTLINE, None, opacity=0.25)
            + circle(r, r, r - 6 * s, colour, P.OUTLINE, 6 * s)
            + circle(r, r, r - 14 * s, None, ring, 4 * s, opacity=0.6)
            + ellipse(r - 14 * s, r - 24 * s, 18 * s, 9 * s, P.WHITE, None, rot=-25, opacity=0.45)
            + group(symbol, transform=f"translate({num(r - 50 * s)} {num(r - 50 * s)}) scale({num(s)})"))
    return doc(size, size, body, defs)


def _arrow(direction):
    d = "M62 28 L36 50 L62 72" if direction < 0 else "M38 28 L64 50 L38 72"
    return path(d, None, P.OUTLINE, 20) + path(d, None, P.WHITE, 11)


SYMBOLS = {
    "back": lambda: _arrow(-1),
    "next": lambda: _arrow(1),
    "more": lambda: "".join(rect(x, y, 20, 20, 6, c, P.OUTLINE, 4) for (x, y), c in
                            zip([(27, 27), (53, 27), (27, 53), (53, 53)], [P.PINK, P.LEMON, P.MINT, P.SKY])),
    "list": lambda: "".join(path(f"M30 {y} H70", None, P.OUTLINE, 14) + path(f"M30 {y} H70", None, P.WHITE, 7)
                            for y in (34, 50, 66)),
    "music": lambda: (path("M44 66 V30 L70 24 V60", None, P.OUTLINE, 8)
                      + circle(38, 66, 9, P.WHITE) + circle(64, 60, 9, P.WHITE)),
    "music_off": lambda: (path("M44 66 V30 L70 24 V60", None, P.OUTLINE, 8, opacity=0.5)
                          + circle(38, 66, 9, P.GREY) + circle(64, 60, 9, P.GREY)
                          + path("M28 28 L72 72", None, P.OUTLINE, 14) + path("M28 28 L72 72", None, P.RED, 7)),
    "home": lambda: (poly([(26, 50), (50, 28), (74, 50)], P.RED) + rect(34, 48, 32, 26, 4, P.WHITE)
                     + rect(45, 58, 10, 16, 3, P.ORANGE, P.OUTLINE, 3)),
    "reset": lambda: (path("M68 40 A22 22 0 1 0 70 58", None, P.OUTLINE, 14)
                      + path("M68 40 A22 22 0 1 0 70 58", None, P.WHITE, 7)
                      + poly([(58, 38), (74, 26), (76, 46)], P.WHITE, P.OUTLINE, 4)),
    "play": lambda: poly([(38, 26), (76, 50), (38, 74)], P.WHITE, P.OUTLINE, 7),
    "sound_on": lambda: (poly([(24, 42), (38, 42), (54, 28), (54, 72), (38, 58), (24, 58)], P.WHITE, P.OUTLINE, 5)
                         + path("M62 40 Q68 50 62 60 M68 32 Q80 50 68 68", None, P.OUTLINE, 5)),
    "sound_off": lambda: (poly([(24, 42), (38, 42), (54, 28), (54, 72), (38, 58), (24, 58)], P.GREY, P.OUTLINE, 5)
                          + path("M62 40 L78 60 M78 40 L62 60", None, P.OUTLINE, 11)
                          + path("M62 40 L78 60 M78 40 L62 60", None, P.RED, 5)),
    "picture": lambda: (rect(24, 30, 52, 40, 6, P.SKY) + circle(62, 42, 6, P.LEMON, P.OUTLINE, 3)
                        + poly([(28, 66), (44, 46), (58, 66)], P.GREEN, P.OUTLINE, 3)),
    "camera": lambda: (rect(22, 36, 56, 36, 8, P.WHITE) + rect(38, 28, 20, 10, 3, P.WHITE, P.OUTLINE, 4)
                       + circle(50, 54, 12, P.SKY, P.OUTLINE, 5) + circle(68, 44, 3, P.RED, None)),
    "close": lambda: path("M34 34 L66 66 M66 34 L34 66", None, P.OUTLINE, 18) + path("M34 34 L66 66 M66 34 L34 66", None, P.WHITE, 9),
    "ok": lambda: path("M30 52 L44 66 L72 36", None, P.OUTLINE, 18) + path("M30 52 L44 66 L72 36", None, P.WHITE, 9),
    # two prints, one over the other: the child's photos
    "album": lambda: (group(rect(20, 26, 44, 52, 5, P.WHITE, P.OUTLINE, 4), transform="rotate(-12 42 52)")
                      + group(rect(36, 22, 44, 54, 5, P.WHITE, P.OUTLINE, 4)
                              + rect(41, 27, 34, 32, 3, P.SKY, None)
                              + circle(66, 36, 5, P.LEMON, P.OUTLINE, 2)
                              + poly([(42, 59), (53, 44), (64, 59)], P.GREEN, P.OUTLINE, 2),
                              transform="rotate(8 58 49)")),
    "bin": lambda: (rect(32, 36, 36, 40, 6, P.WHITE, P.OUTLINE, 5) + rect(26, 28, 48, 9, 4, P.WHITE, P.OUTLINE, 5)
                    + rect(42, 21, 16, 8, 3, P.WHITE, P.OUTLINE, 4)
                    + path("M42 44 V68 M50 44 V68 M58 44 V68", None, P.OUTLINE, 4)),
    # the grown-ups' check writes its numbers on it
    "blank": lambda: "",
}


def symbol_button(size, colour, name):
    return round_button(size, colour, SYMBOLS[name]())


def pill_button(width, height, colour, name):
    """The dialog's wide OK and Cancel buttons, and the blank answers of the grown-ups' check."""
    s = height / 100
    body = (rect(4, 8, width - 8, height - 10, height / 2 - 6, P.OUTLINE, None, opacity=0.25)
            + rect(4, 4, width - 8, height - 10, height / 2 - 6, colour, P.OUTLINE, 6)
            + ellipse(width / 2, height * 0.28, width * 0.36, height * 0.12, P.WHITE, None, opacity=0.4)
            + group(SYMBOLS[name](), transform=f"translate({num(width / 2 - 50 * s)} {num(height / 2 - 52 * s)}) scale({num(s)})"))
    return doc(width, height, body)


def print_frame(width, height):
    """The white border of a print in the album's grid; the small picture lies in its middle."""
    return doc(width, height, rect(3, 6, width - 6, height - 6, 10, P.OUTLINE, None, opacity=0.25)
               + rect(2, 2, width - 6, height - 6, 10, P.WHITE, P.OUTLINE, 3))


def dialog_panel(width, height):
    paws = "".join(_paw(x, y, 12, P.WHITE, 0.12) for x, y in [(60, 60), (420, 70), (70, 340), (430, 330)])
    body = (rect(6, 12, width - 12, height - 16, 40, P.OUTLINE, None, opacity=0.25)
            + rect(6, 6, width - 12, height - 16, 40, P.PURPLE, P.OUTLINE, 8)
            + rect(22, 22, width - 44, height - 48, 28, None, P.LILAC, 5) + paws)
    return doc(width, height, body)


def popup_panel(width, height):
    paws = "".join(_paw(x, y, 14, P.PINK, 0.25) for x, y in [(40, 40), (570, 520), (40, 520), (570, 40)])
    body = (rect(6, 12, width - 12, height - 16, 36, P.OUTLINE, None, opacity=0.25)
            + rect(4, 4, width - 8, height - 12, 36, P.CREAM, P.OUTLINE, 8)
            + rect(14, 14, width - 28, height - 32, 26, None, P.PINK, 5) + paws)
    return doc(width, height, body)


def cell_card(width, height):
    return doc(width, height, rect(4, 4, width - 8, height - 8, 22, P.WHITE, P.SKY, 5)
               + rect(12, height - 30, width - 24, 16, 8, P.SKY, None, opacity=0.25))


def _paw(x, y, s, colour, opacity=1.0):
    body = ellipse(x, y + s * 0.4, s * 1.1, s * 0.9, colour, None)
    for dx, dy in ((-1.1, -0.8), (-0.4, -1.4), (0.4, -1.4), (1.1, -0.8)):
        body += circle(x + dx * s, y + dy * s, s * 0.42, colour, None)
    return group(body, opacity=opacity)


def dot(size, colour):
    r = size / 2
    return doc(size, size, circle(r, r, r - 2, colour, P.OUTLINE, 2.5))


def list_background(width, height):
    body = (rect(6, 6, width - 12, height - 12, width / 2 - 6, P.OUTLINE, None, opacity=0.2)
            + rect(4, 4, width - 8, height - 12, width / 2 - 8, P.CREAM, P.OUTLINE, 5))
    return doc(width, height, body)


def block(width, height):
    """The check points are never drawn; a faint frame helps when they are shown while debugging."""
    return doc(width, height, rect(2, 2, width - 4, height - 4, 12, P.MINT, P.GREEN_DARK, 3, opacity=0.35))


def solid_brush(size):
    r = size / 2
    return doc(size, size, circle(r, r, r, P.WHITE, None))


# ---- dress shelf icons: one badge per category ---------------------------------------------

def category_icon(size, category):
    """A round shelf button with a picture of its category that fits either dog: clothes show a plain
    tee of no dog's cut; the other categories show one of their items, which both dogs wear."""
    from . import items
    colour = [P.PINK, P.SKY, P.MINT, P.LILAC, P.LEMON][category - 1]
    if category == 1:
        w, h, defs, body = 200, 180, "", items.plain_tee()
    else:
        w, h, defs, body = items.item_in_picture(category, {2: 3, 3: 1, 4: 2, 5: 1}[category])
    r = size / 2
    inner = size * 0.56
    art = items.fitted(w, h, defs, body, ((size - inner) / 2, (size - inner) / 2, inner, inner), radius=r - 22)
    frame = (circle(r, r + 3, r - 6, P.OUTLINE, None, opacity=0.25) + circle(r, r, r - 6, colour, P.OUTLINE, 6)
             + circle(r, r, r - 16, P.WHITE, None, opacity=0.55))
    return doc(size, size, frame + art, defs)


# ---- spa tools ---------------------------------------------------------------------------

def _shower(colour):
    return (path("M60 126 L104 62", None, P.OUTLINE, 30) + path("M60 126 L104 62", None, colour, 18)
            + path("M96 70 Q120 40 100 24", None, P.OUTLINE, 16) + path("M96 70 Q120 40 100 24", None, P.GREY, 8)
            + ellipse(74, 30, 40, 24, colour, rot=-25) + ellipse(66, 38, 26, 12, P.WHITE, rot=-25)
            + "".join(circle(54 + i * 10, 34 + i * 1 - (i % 2) * 5, 2.5, P.SKY, None) for i in range(4)))


def _shampoo(colour):
    return (rect(44, 50, 62, 90, 18, colour) + rect(62, 28, 26, 24, 5, P.WHITE) + rect(70, 10, 34, 12, 5, P.WHITE)
            + rect(54, 76, 42, 38, 10, P.WHITE) + heart(75, 94, 11, P.PINK, None)
            + circle(60, 32, 8, P.WHITE, P.SKY, 3) + circle(44, 18, 6, P.WHITE, P.SKY, 3))


def _flower(colour):
    out = ""
    for k in range(10):
        a = math.tau * k / 10
        out += circle(75 + 36 * math.cos(a), 68 + 36 * math.sin(a), 26, colour)
    out += circle(75, 68, 34, colour) + path("M75 104 Q80 130 100 140", None, P.OUTLINE, 10)
    out += path("M75 104 Q80 130 100 140", None, P.WHITE, 5)
    for k in range(6):
        a = math.tau * k / 6 + 0.4
        out += path(f"M{num(75 + 12 * math.cos(a))} {num(68 + 12 * math.sin(a))} q 8 -8 16 0", None, P.WHITE, 4)
    return out


def _towel(colour):
    return (rect(22, 40, 106, 86, 16, colour) + rect(22, 40, 106, 22, 10, P.WHITE)
            + path("M22 110 H128", None, P.WHITE, 8) + rect(34, 70, 82, 30, 12, P.WHITE, None, opacity=0.5)
            + "".join(circle(40 + i * 18, 86, 4, P.WHITE, None) for i in range(5)))


def _dryer(colour):
    return (rect(84, 70, 30, 70, 12, colour) + ellipse(80, 60, 54, 40, colour) + rect(16, 42, 34, 34, 8, P.GREY)
            + circle(90, 60, 18, P.WHITE) + circle(90, 60, 7, colour, P.OUTLINE, 3)
            + rect(88, 96, 20, 10, 4, P.RED, P.OUTLINE, 3))


def _spray(colour):
    return (rect(40, 58, 70, 82, 24, colour, opacity=None) + rect(54, 44, 42, 18, 6, P.GOLDEN)
            + rect(62, 20, 26, 26, 8, P.WHITE) + path("M62 30 H44", None, P.OUTLINE, 10)
            + ellipse(75, 100, 22, 26, P.WHITE, None, opacity=0.5) + star(75, 100, 14, P.WHITE, P.OUTLINE, 3)
            + "".join(circle(30 - i * 8, 24 - i * 5 + i * i, 3, P.PINK, None) for i in range(3)))


TOOLS = {1: (_shower, P.SKY), 2: (_shampoo, P.PINK), 3: (_flower, P.LILAC), 4: (_shower, P.MINT),
         5: (_towel, P.CORAL), 6: (_dryer, P.BLUE), 7: (_spray, P.PINK)}


def tool_icon(size, tool, in_hand=False):
    maker, colour = TOOLS[tool]
    s = size / 150
    art = group(maker(colour), transform=f"scale({num(s)})")
    if in_hand:
        return doc(size, size, art)
    r = size / 2
    plate = (ellipse(r, size - 14 * s, 62 * s, 12 * s, P.OUTLINE, None, opacity=0.2))
    return doc(size, size, plate + art)


# ---- particle pictures (white so the particle colours tint them) ---------------------------

def particle(size, kind):
    r = size / 2
    if kind == "drop":
        body = path(f"M{r} 2 Q{size - 4} {r + 4} {r} {size - 2} Q4 {r + 4} {r} 2 Z", P.WHITE, None)
    elif kind == "puff":
        defs = radial("g", [(0, P.WHITE, 1), (0.6, P.WHITE, 0.6), (1, P.WHITE, 0)])
        return doc(size, size, circle(r, r, r, "url(#g)", None), defs)
    elif kind == "air":
        # two gusts of wind, blowing to the left: a soft blob alone reads as steam, not as air moving
        w = size / 16
        body = (path(f"M{num(size - 3)} {num(r - 4 * w)} H{num(6 * w)} q{num(-4 * w)} 0 {num(-4 * w)} {num(-3 * w)}",
                     None, P.WHITE, 3 * w)
                + path(f"M{num(size - 6 * w)} {num(r + 4 * w)} H{num(3)}", None, P.WHITE, 3 * w))
    elif kind == "star":
        body = star(r, r + 1, r - 2, P.WHITE, None, inner=0.45)
    else:  # sparkle: a four-pointed twinkle
        body = path(f"M{r} 0 Q{r + 3} {r - 3} {size} {r} Q{r + 3} {r + 3} {r} {size} Q{r - 3} {r + 3} 0 {r} "
                    f"Q{r - 3} {r - 3} {r} 0 Z", P.WHITE, None)
    return doc(size, size, body)


# ---- the dogs in other screens ----------------------------------------------------------

def select_card(model, width, height):
    colour = P.SKY if model == 1 else P.PINK
    scale = 0.5
    dx = (width - dogs.W * scale) / 2
    defs, dog = dogs.portrait(model, scale, dx, height - dogs.H * scale - 22, f"sel{model}")
    card = (rect(8, 14, width - 16, height - 20, 40, P.OUTLINE, None, opacity=0.25)
            + rect(8, 8, width - 16, height - 20, 40, colour, P.OUTLINE, 7)
            + circle(width / 2, height * 0.45, width * 0.4, P.WHITE, None, opacity=0.35)
            + "".join(_paw(x, y, 10, P.WHITE, 0.5) for x, y in [(44, 44), (width - 44, 44)]))
    return doc(width, height, card + dog, defs)


def home_dogs(width, height):
    defs1, dog1 = dogs.portrait(1, 0.62, 8, height - dogs.H * 0.62 - 10, "h1")
    defs2, dog2 = dogs.portrait(2, 0.6, width - dogs.W * 0.6 - 6, height - dogs.H * 0.6 - 6, "h2")
    cushion = ellipse(width / 2, height - 22, width / 2 - 10, 20, P.OUTLINE, None, opacity=0.2)
    # in the gap between the heads, clear of both: a heart half behind a head reads as an ear
    hearts = heart(width / 2 + 32, 40, 18, P.PINK) + heart(width / 2 + 70, 62, 10, P.CORAL) + heart(width / 2 + 38, 100, 14, P.PINK)
    return doc(width, height, cushion + hearts + dog2 + dog1, defs1 + defs2)

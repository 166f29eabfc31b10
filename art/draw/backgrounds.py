"""Full-screen backgrounds, 720 x 1440: wide enough for 4:3 tablets and tall enough for
20:9 phones. The 640 x 960 design area sits in the middle (x 40..680, y 240..1200), so
the scenery that matters stays there and the edges only continue it.

The dogs of the spa, dress-up and show stand with their paws on design y 195 (the model picture's
lowest row), which is y 1005 here: each floor starts above that line and runs down to the bottom edge,
so that the dog stands on it at every shape, with the shelf or the buttons in front of it."""

import math

from . import palette as P
from .svg import Rand, circle, doc, ellipse, group, linear, num, path, rect, star

W, H = 720, 1440
PAWS_Y = 1005  # where the dogs' paws rest


def _sky(top, bottom, id_="sky"):
    return linear(id_, [(0, top), (1, bottom)]), rect(0, 0, W, H, 0, f"url(#{id_})", None)


def _clouds(r, count, y0, y1):
    out = []
    for _ in range(count):
        x, y, s = r.uniform(0, W), r.uniform(y0, y1), r.uniform(30, 55)
        out.append(group(circle(x, y, s, P.WHITE, None) + circle(x + s, y + 10, s * 0.8, P.WHITE, None)
                         + circle(x - s, y + 12, s * 0.7, P.WHITE, None), opacity=0.9))
    return "".join(out)


def _hills(y, colour, amp, phase):
    pts = " ".join(f"L{num(x)} {num(y + amp * math.sin(x / 140 + phase))}" for x in range(0, W + 1, 20))
    return path(f"M0 {H} {pts[1:] and 'L' + pts[1:]} L{W} {H} Z", colour, None)


def _flowers(r, count, y0, y1):
    out = []
    for _ in range(count):
        x, y = r.uniform(10, W - 10), r.uniform(y0, y1)
        c = [P.PINK, P.LEMON, P.WHITE, P.LILAC][int(r.uniform(0, 4))]
        for k in range(5):
            a = math.tau * k / 5
            out.append(circle(x + 7 * math.cos(a), y + 7 * math.sin(a), 6, c, None))
        out.append(circle(x, y, 4, P.ORANGE, None))
    return "".join(out)


def home():
    defs, sky = _sky("#8fdcff", "#e6f8ff")
    r = Rand(1)
    body = sky + circle(600, 330, 80, P.LEMON, None) + circle(600, 330, 110, P.LEMON, None, opacity=0.3)
    body += _clouds(r, 6, 260, 560)
    # a rainbow arch over the dogs
    for i, c in enumerate([P.RED, P.ORANGE, P.LEMON, P.MINT, P.SKY, P.LILAC]):
        body += path(f"M60 900 A300 300 0 0 1 660 900", None, c, 22, opacity=0.75) if i == 0 else \
            path(f"M{60 + i * 22} 900 A{300 - i * 22} {300 - i * 22} 0 0 1 {660 - i * 22} 900", None, c, 22, opacity=0.75)
    body += _hills(880, "#9be08a", 30, 0) + _hills(960, "#74cf6b", 24, 2)
    body += _flowers(r, 40, 980, 1420)
    return doc(W, H, body, defs)


def select():
    defs, sky = _sky("#ffd9ec", "#fff3e0")
    r = Rand(2)
    body = sky
    for _ in range(26):
        x, y = r.uniform(20, W - 20), r.uniform(20, H - 20)
        body += group(_paw(x, y, 14), opacity=0.18, transform=f"rotate({num(r.uniform(-30, 30))} {num(x)} {num(y)})")
    body += ellipse(200, 1090, 170, 40, P.WHITE, None, opacity=0.5) + ellipse(520, 770, 170, 40, P.WHITE, None, opacity=0.5)
    for x, y in ((110, 330), (630, 420), (90, 900), (640, 1130)):
        body += star(x, y, 18, P.LEMON, None)
    return doc(W, H, body, defs)


def _paw(x, y, s):
    body = ellipse(x, y + s * 0.4, s * 1.1, s * 0.9, P.PINK_DARK, None)
    for dx, dy in ((-1.1, -0.8), (-0.4, -1.4), (0.4, -1.4), (1.1, -0.8)):
        body += circle(x + dx * s, y + dy * s, s * 0.42, P.PINK_DARK, None)
    return body


def spa():
    defs = linear("wall", [(0, "#d8f3ff"), (1, "#bfe9fb")])
    body = rect(0, 0, W, H, 0, "url(#wall)", None)
    floor = PAWS_Y - 40
    for y in range(0, floor, 80):
        body += path(f"M0 {y} H{W}", None, "#ffffff", 4, opacity=0.8)
    for x in range(0, W + 1, 80):
        body += path(f"M{x} 0 V{floor}", None, "#ffffff", 4, opacity=0.8)
    # window with a round top
    body += path("M70 300 V160 A90 90 0 0 1 250 160 V300 Z", "#fff7cc", P.OUTLINE, 8)
    body += path("M160 70 V300 M70 200 H250", None, P.OUTLINE, 6)
    # towel rail and a hanging towel
    body += path("M520 260 H680", None, P.GREY, 12) + rect(548, 260, 100, 140, 14, P.PINK, P.OUTLINE, 6)
    body += path("M548 370 H648", None, P.WHITE, 8)
    # floor
    body += rect(0, floor, W, H - floor, 0, "#9fd6ee", None) + path(f"M0 {floor} H720", None, P.OUTLINE, 6, opacity=0.4)
    for x in range(-40, W + 160, 90):
        body += path(f"M{x} {floor} L{x - 130} 1440", None, P.WHITE, 4, opacity=0.5)
    r = Rand(3)
    for _ in range(18):
        x, y, s = r.uniform(0, W), r.uniform(60, floor - 60), r.uniform(10, 30)
        body += circle(x, y, s, P.WHITE, P.SKY, 3, opacity=0.7) + circle(x - s * 0.35, y - s * 0.35, s * 0.2, P.WHITE, None)
    return doc(W, H, body, defs)


def spa_table(width, height):
    defs = linear("wood", [(0, "#ffffff"), (1, "#e4f4fb")])
    body = (rect(0, 14, width, height - 14, 0, "url(#wood)", None)
            + rect(0, 0, width, 34, 17, P.SKY, P.OUTLINE, 6)
            + path(f"M0 60 H{width}", None, P.SKY, 6, opacity=0.5))
    for x in range(40, width, 120):
        body += circle(x, 17, 5, P.WHITE, None, opacity=0.8)
    return doc(width, height, body, defs)


def dress():
    defs = linear("wall", [(0, "#fff0f6"), (1, "#ffe2ef")])
    body = rect(0, 0, W, H, 0, "url(#wall)", None)
    floor = PAWS_Y - 55
    for x in range(0, W + 1, 60):
        body += rect(x, 0, 30, floor, 0, "#ffd6e8", None, opacity=0.6)
    # mirror with bulbs on the left, wardrobe on the right
    body += ellipse(150, 560, 100, 150, "#e9f7ff", P.OUTLINE, 8) + ellipse(150, 560, 80, 128, None, P.WHITE, 6, opacity=0.7)
    for k in range(10):
        a = math.tau * k / 10
        body += circle(150 + 114 * math.cos(a), 560 + 164 * math.sin(a), 10, P.LEMON, P.OUTLINE, 3)
    # the wardrobe stands on the floor
    top = floor - 560
    body += rect(540, top, 180, 560, 20, "#c58b5c", P.OUTLINE, 8) + path(f"M630 {top} V{floor}", None, P.OUTLINE, 6)
    body += circle(615, top + 290, 8, P.GOLDEN, P.OUTLINE, 3) + circle(645, top + 290, 8, P.GOLDEN, P.OUTLINE, 3)
    # floor and a round rug under the dog
    body += rect(0, floor, W, H - floor, 0, "#f7c9a1", None) + path(f"M0 {floor} H720", None, P.OUTLINE, 6, opacity=0.4)
    rug = PAWS_Y - 5
    body += ellipse(340, rug, 260, 45, P.LILAC, P.OUTLINE, 6) + ellipse(340, rug, 220, 32, None, P.WHITE, 5, opacity=0.6)
    return doc(W, H, body, defs)


def show(index):
    r = Rand(10 + index)
    if index == 1:  # stage with curtains and a spotlight
        defs = linear("bg", [(0, "#5b3fa8"), (1, "#8e6cf0")]) + linear("light", [(0, "#fff8c4"), (1, "#fff8c4")])
        body = rect(0, 0, W, H, 0, "url(#bg)", None)
        floor = PAWS_Y - 30
        body += path(f"M300 0 L420 0 L605 {floor} L115 {floor} Z", P.LEMON, None, opacity=0.25)
        body += rect(0, floor, W, H - floor, 0, "#c58b5c", None) + rect(0, floor, W, 24, 0, "#a8683c", None)
        # the spotlight's pool on the boards, round the dog's paws
        body += ellipse(340, PAWS_Y, 250, 40, P.LEMON, None, opacity=0.25)
        for side in (0, 1):
            x0 = 0 if side == 0 else W
            d = 1 if side == 0 else -1
            body += path(f"M{x0} 0 H{x0 + d * 170} Q{x0 + d * 90} 500 {x0 + d * 150} {floor + 10} H{x0} Z",
                         P.RED, P.OUTLINE, 6)
            for k in range(3):
                body += path(f"M{x0 + d * (40 + k * 40)} 20 Q{x0 + d * (20 + k * 36)} 500 {x0 + d * (40 + k * 34)} {floor}",
                             None, "#c8423f", 8)
        body += path("M0 0 H720 V90 Q540 150 360 100 Q180 150 0 90 Z", P.RED, P.OUTLINE, 6)
        for _ in range(16):
            body += star(r.uniform(200, 520), r.uniform(140, 900), r.uniform(6, 12), P.LEMON, None)
    elif index == 2:  # park
        defs, body = _sky("#9be3ff", "#e8fbff")
        body += circle(120, 320, 70, P.LEMON, None) + _clouds(r, 5, 260, 560)
        body += _hills(PAWS_Y - 90, "#8fdc7e", 28, 1)
        for x, s in ((90, 1.0), (640, 1.2)):
            body += rect(x - 16 * s, 760, 32 * s, 240, 10, P.BROWN, P.OUTLINE, 6)
            body += circle(x, 700, 110 * s, P.GREEN, P.OUTLINE, 7) + circle(x - 40, 660, 40 * s, "#7fd98a", None)
        body += _hills(PAWS_Y + 60, "#6fcb63", 20, 3) + _flowers(r, 36, PAWS_Y + 80, 1420)
    elif index == 3:  # beach
        defs, body = _sky("#7fd0ff", "#fff2c9")
        body += circle(560, 380, 80, P.ORANGE, None) + _clouds(r, 4, 250, 500)
        body += rect(0, 760, W, 200, 0, "#4fb3ea", None)
        for y in (790, 840, 900):
            body += path(" ".join(f"{'M' if x == 0 else 'L'}{x} {num(y + 8 * math.sin(x / 30))}" for x in range(0, W + 1, 10)),
                         None, P.WHITE, 5, opacity=0.7)
        body += path("M0 940 Q360 900 720 940 V1440 H0 Z", "#ffe1a1", None)
        for _ in range(10):
            x, y = r.uniform(30, 690), r.uniform(1080, 1400)
            body += star(x, y, 14, P.CORAL, P.OUTLINE, 3)
        body += path("M610 1160 V880", None, P.BROWN, 10) + path("M520 900 Q610 780 700 900 Z", P.RED, P.OUTLINE, 6)
    else:  # starry night with a moon
        defs, body = _sky("#203a78", "#6a4ccc")
        # the crescent is the disc with a second disc cut out of it, so the sky shows through the cut
        defs += (f'<mask id="crescent" maskUnits="userSpaceOnUse" x="0" y="0" width="{W}" height="{H}">'
                 f'{circle(560, 330, 72, P.WHITE, None)}{circle(590, 310, 62, "#000", None)}</mask>')
        body += group(circle(560, 330, 70, P.LEMON, None), extra='mask="url(#crescent)"')
        for _ in range(60):
            body += star(r.uniform(0, W), r.uniform(0, 1100), r.uniform(4, 11), P.LEMON, None)
        body += _hills(PAWS_Y - 90, "#3e5aa8", 36, 0.5) + _hills(PAWS_Y + 60, "#2e4790", 24, 2)
        for _ in range(14):
            x, y = r.uniform(0, W), r.uniform(PAWS_Y + 95, 1420)
            body += circle(x, y, 5, P.LEMON, None) + circle(x, y, 12, P.LEMON, None, opacity=0.25)
    return doc(W, H, body, defs)

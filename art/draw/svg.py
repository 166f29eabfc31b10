"""Small SVG writing helpers shared by every picture.

Coordinates are SVG pixels: origin at the top-left, y downwards. The game measures
from the lower-left, so positions taken from the game's layout are flipped with
`up(height, y)` where a picture is drawn.
"""

import math

from .palette import OUTLINE

STROKE = 6  # outline width in pixels at 1:1; every picture uses it so lines match


def num(v):
    """A short, stable number text (the same input always gives the same bytes)."""
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def up(height, y):
    return height - y


def doc(width, height, body, defs=""):
    defs_text = f"<defs>{defs}</defs>" if defs else ""
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">{defs_text}{body}</svg>\n'
    )


def attrs(fill=None, stroke=OUTLINE, width=STROKE, opacity=None, extra=""):
    parts = []
    parts.append(f'fill="{fill}"' if fill else 'fill="none"')
    if stroke:
        parts.append(f'stroke="{stroke}" stroke-width="{num(width)}" stroke-linejoin="round" stroke-linecap="round"')
    if opacity is not None:
        parts.append(f'opacity="{num(opacity)}"')
    if extra:
        parts.append(extra)
    return " ".join(parts)


def ellipse(cx, cy, rx, ry, fill=None, stroke=OUTLINE, width=STROKE, rot=0, opacity=None, extra=""):
    transform = f' transform="rotate({num(rot)} {num(cx)} {num(cy)})"' if rot else ""
    return (f'<ellipse cx="{num(cx)}" cy="{num(cy)}" rx="{num(rx)}" ry="{num(ry)}"{transform} '
            f'{attrs(fill, stroke, width, opacity, extra)}/>')


def circle(cx, cy, r, fill=None, stroke=OUTLINE, width=STROKE, opacity=None, extra=""):
    return f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" {attrs(fill, stroke, width, opacity, extra)}/>'


def rect(x, y, w, h, r=0, fill=None, stroke=OUTLINE, width=STROKE, opacity=None, extra=""):
    return (f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}" rx="{num(r)}" '
            f'{attrs(fill, stroke, width, opacity, extra)}/>')


def path(d, fill=None, stroke=OUTLINE, width=STROKE, opacity=None, extra=""):
    return f'<path d="{d}" {attrs(fill, stroke, width, opacity, extra)}/>'


def poly(points, fill=None, stroke=OUTLINE, width=STROKE, closed=True, opacity=None):
    d = "M" + " L".join(f"{num(x)} {num(y)}" for x, y in points) + (" Z" if closed else "")
    return path(d, fill, stroke, width, opacity)


def group(body, transform="", opacity=None, clip=None, extra=""):
    parts = []
    if transform:
        parts.append(f'transform="{transform}"')
    if opacity is not None:
        parts.append(f'opacity="{num(opacity)}"')
    if clip:
        parts.append(f'clip-path="url(#{clip})"')
    if extra:
        parts.append(extra)
    return f'<g {" ".join(parts)}>{body}</g>' if parts else f"<g>{body}</g>"


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r, fill, stroke=OUTLINE, width=STROKE, n=5, inner=0.5, rot=-90):
    return poly(star_points(cx, cy, r, r * inner, n, rot), fill, stroke, width)


def heart_path(cx, cy, s):
    """A heart about 2s wide, centred on (cx, cy)."""
    return (f"M{num(cx)} {num(cy + s * 0.9)} "
            f"C{num(cx - s * 1.4)} {num(cy)} {num(cx - s * 1.0)} {num(cy - s * 1.1)} {num(cx)} {num(cy - s * 0.45)} "
            f"C{num(cx + s * 1.0)} {num(cy - s * 1.1)} {num(cx + s * 1.4)} {num(cy)} {num(cx)} {num(cy + s * 0.9)} Z")


def heart(cx, cy, s, fill, stroke=OUTLINE, width=STROKE):
    return path(heart_path(cx, cy, s), fill, stroke, width)


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{num(o)}" stop-color="{c}"/>' for o, c in stops)
    return (f'<linearGradient id="{id_}" x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}">'
            f"{s}</linearGradient>")


def radial(id_, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join(
        f'<stop offset="{num(o)}" stop-color="{c}" stop-opacity="{num(a)}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}">{s}</radialGradient>'


class Rand:
    """A tiny deterministic generator, so that scattered details are the same on every run."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 0xFFFFFFFF

    def uniform(self, a, b):
        return a + (b - a) * self.next()

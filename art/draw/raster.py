"""Where a picture is drawn: its opaque box, measured on the rendered picture.

Icons are fitted to what an item really covers rather than to its picture's frame, which is
mostly empty for items drawn to reach a point of the dog far from their anchor. The box is
measured with the same renderer that makes the assets, so it is exact to the pixel.
"""

import functools
import os
import subprocess
import tempfile


@functools.lru_cache(maxsize=None)
def opaque_box(svg):
    """(x, y, width, height) of the pixels of `svg` that are not fully transparent, in its own pixels."""
    with tempfile.TemporaryDirectory(prefix="pawvella-box-") as work:
        source, png = os.path.join(work, "item.svg"), os.path.join(work, "item.png")
        with open(source, "w") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", "--format=png", "-o", png, source], check=True, capture_output=True)
        # the alpha channel as a grey picture, any coverage made white; %@ is the box of what is not black
        box = subprocess.run(["convert", png, "-alpha", "extract", "-threshold", "0", "-format", "%@", "info:"],
                             check=True, capture_output=True, text=True).stdout
    size, x, y = box.strip().split("+")
    w, h = size.split("x")
    return int(x), int(y), int(w), int(h)

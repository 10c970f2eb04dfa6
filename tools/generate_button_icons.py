#!/usr/bin/env python3
"""Draws the glyphs the game's buttons wear, white on transparent so a button can tint them,
in one strip: assets/ui/button_icons.png (N x 128 by 128) and assets/ui/button_icons.json
(the names in strip order, and the cell size).

  python3 tools/generate_button_icons.py

Deterministic: the same bytes on every run.
"""
import json
import math
import os

import tt_raster as r

CELL = 128  # a power of two: the painter halves blocks down to single pixels
WHITE = r.hexcolor("ffffff")
SOFT = r.hexcolor("000000", 60)


def arrow_head(tip_x, tip_y, angle, size):
    """A triangle pointing along `angle` with its tip at (tip_x, tip_y)."""
    back = [(tip_x - size * math.cos(angle + s), tip_y - size * math.sin(angle + s))
            for s in (0.55, -0.55)]
    return r.grow(r.polygon([(tip_x, tip_y)] + back), 0.02)


def arc(cx, cy, radius, width, start, end):
    """A band along a circle from angle `start` to `end` (counter-clockwise), round ends."""
    ring = r.annulus(r.circle(cx, cy, radius), width)
    mid = (start + end) / 2
    spread = (end - start) / 2

    def inside(x, y):
        a = math.atan2(y - cy, x - cx)
        d = (a - mid + math.pi) % (2 * math.pi) - math.pi
        return abs(d) <= spread

    caps = [r.circle(cx + radius * math.cos(a), cy + radius * math.sin(a), width)
            for a in (start, end)]

    def f(x, y):
        d = ring(x, y)
        if not inside(x, y):
            d = max(d, 0.02)
        return min([d] + [c(x, y) for c in caps])
    return f


def undo():
    band = arc(0.08, -0.08, 0.48, 0.11, -math.pi * 0.55, math.pi * 0.62)
    ax, ay = 0.08 + 0.48 * math.cos(math.pi * 0.62), -0.08 + 0.48 * math.sin(math.pi * 0.62)
    head = arrow_head(ax - 0.36, ay + 0.02, math.pi, 0.42)
    return r.union(band, r.segment(ax, ay, ax - 0.22, ay + 0.01, 0.11), head)


def replay():
    band = arc(0.0, -0.02, 0.52, 0.11, math.pi * 0.62, math.pi * 2.25)
    a = math.pi * 0.62
    tx, ty = 0.52 * math.cos(a), -0.02 + 0.52 * math.sin(a)
    return r.union(band, arrow_head(tx - 0.28, ty - 0.08, math.pi * 1.12, 0.38))


def shuffle():
    up = r.union(r.segment(-0.72, -0.46, 0.38, 0.46, 0.1), arrow_head(0.74, 0.46, 0, 0.36))
    down = r.union(r.segment(-0.72, 0.46, 0.38, -0.46, 0.1), arrow_head(0.74, -0.46, 0, 0.36))
    top_bar = r.segment(0.3, 0.46, 0.5, 0.46, 0.1)
    bottom_bar = r.segment(0.3, -0.46, 0.5, -0.46, 0.1)
    return r.union(up, down, top_bar, bottom_bar)


def hint():
    bulb = r.circle(0.0, 0.2, 0.5)
    neck = r.box(0.0, -0.3, 0.24, 0.16, 0.06)
    base = r.union(r.box(0.0, -0.56, 0.2, 0.05, 0.05), r.box(0.0, -0.72, 0.13, 0.05, 0.05))
    glow = r.annulus(r.circle(-0.02, 0.22, 0.28), 0.05)
    return r.subtract(r.union(bulb, neck, base), r.intersect(glow, r.half_plane(0.7, -0.7, 0.0)))


def pause():
    return r.union(r.box(-0.26, 0.0, 0.14, 0.56, 0.08), r.box(0.26, 0.0, 0.14, 0.56, 0.08))


def settings():
    teeth = [r.rotate(r.box(0.0, 0.6, 0.13, 0.16, 0.04), k * math.pi / 4) for k in range(8)]
    return r.subtract(r.union(r.circle(0.0, 0.0, 0.56), *teeth), r.circle(0.0, 0.0, 0.23))


def gear():
    # The corner mark of a button that opens the settings under another picture: drawn small,
    # so six broad teeth and a wide hole, which stay apart at a few dozen pixels.
    teeth = [r.rotate(r.box(0.0, 0.66, 0.2, 0.2, 0.07), k * math.pi / 3) for k in range(6)]
    return r.subtract(r.union(r.circle(0.0, 0.0, 0.6), *teeth), r.circle(0.0, 0.0, 0.26))


def next_level():
    shaft = r.box(-0.22, 0.0, 0.38, 0.15, 0.06)
    return r.union(shaft, r.grow(r.polygon([(0.74, 0.0), (0.06, 0.56), (0.06, -0.56)]), 0.04))


def play():
    return r.grow(r.polygon([(0.66, 0.0), (-0.42, 0.62), (-0.42, -0.62)]), 0.06)


def close():
    return r.union(r.segment(-0.46, -0.46, 0.46, 0.46, 0.13), r.segment(-0.46, 0.46, 0.46, -0.46, 0.13))


def check():
    return r.union(r.segment(-0.52, 0.0, -0.14, -0.4, 0.12), r.segment(-0.14, -0.4, 0.56, 0.42, 0.12))


def star():
    return r.grow(r.star(0.0, -0.04, 0.78, 0.34, 5), 0.04)


ICONS = [
    ("undo", undo), ("replay", replay), ("shuffle", shuffle), ("hint", hint), ("pause", pause),
    ("settings", settings), ("next", next_level), ("play", play), ("close", close),
    ("check", check), ("star", star), ("gear", gear),
]


def cell(shape):
    # A faint drop under the glyph keeps it legible on light faces too.
    return [(r.translate(shape, 0.0, -0.06), SOFT), (shape, WHITE)]


def main():
    w, h, rgba, _ = r.render_atlas([cell(make()) for _, make in ICONS], CELL, len(ICONS))
    folder = os.path.join(os.path.dirname(__file__), "..", "assets", "ui")
    os.makedirs(folder, exist_ok=True)
    r.write_png(os.path.join(folder, "button_icons.png"), w, h, rgba)
    with open(os.path.join(folder, "button_icons.json"), "w") as f:
        json.dump({"cell": CELL, "icons": [name for name, _ in ICONS]}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the two faces of a language button: assets/ui/language_normal.png and
assets/ui/language_current.png (384 x 128, transparent corners). The current language's
face is green-edged and carries a check mark at its right end, so it reads as chosen
without colour alone.

  python3 tools/generate_language_buttons.py

Deterministic: the same bytes on every run.
"""
import os

import tt_raster as r

WIDTH, HEIGHT = 384, 128
SUB = 4  # sub-samples per axis


def render(layers):
    """Paints (shape, colour) layers in order; shapes in units where y runs -1..1."""
    rgba = bytearray(WIDTH * HEIGHT * 4)
    half = WIDTH / HEIGHT
    for py in range(HEIGHT):
        for px in range(WIDTH):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for shape, color in layers:
                hit = 0
                for j in range(SUB):
                    for i in range(SUB):
                        x = (2.0 * (px + (i + 0.5) / SUB) / HEIGHT) - half
                        y = 1.0 - 2.0 * (py + (j + 0.5) / SUB) / HEIGHT
                        hit += shape(x, y) < 0
                if not hit:
                    continue
                a = color[3] / 255.0 * hit / (SUB * SUB)
                for k in range(3):
                    acc[k] = color[k] / 255.0 * a + acc[k] * (1 - a)
                acc[3] = a + acc[3] * (1 - a)
            o = (py * WIDTH + px) * 4
            if acc[3] > 0:
                for k in range(3):
                    rgba[o + k] = min(255, int(round(acc[k] / acc[3] * 255)))
                rgba[o + 3] = int(round(acc[3] * 255))
    return rgba


def main():
    half = WIDTH / HEIGHT
    outer = r.box(0, 0, half - 0.04, 0.92, 0.42)
    inner = r.box(0, 0, half - 0.14, 0.82, 0.34)
    normal = [(outer, r.hexcolor("c9c1ad")), (inner, r.hexcolor("f7f3e8"))]
    mark_x = half - 0.62
    check = r.union(r.segment(mark_x - 0.22, 0.0, mark_x - 0.06, -0.18, 0.07),
                    r.segment(mark_x - 0.06, -0.18, mark_x + 0.24, 0.2, 0.07))
    current = [(outer, r.hexcolor("3fa553")), (inner, r.hexcolor("d8f3dc")),
               (r.circle(mark_x, 0, 0.4), r.hexcolor("3fa553")), (check, r.hexcolor("ffffff"))]
    folder = os.path.join(os.path.dirname(__file__), "..", "assets", "ui")
    os.makedirs(folder, exist_ok=True)
    for name, layers in (("language_normal.png", normal), ("language_current.png", current)):
        r.write_png(os.path.join(folder, name), WIDTH, HEIGHT, render(layers))


if __name__ == "__main__":
    main()

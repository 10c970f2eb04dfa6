#!/usr/bin/env python3
"""Draws the leaderboard's medals for the first three places, side by side in one strip:
assets/ui/medals.png (3 x 128 by 128, transparent): gold, silver, bronze.

  python3 tools/generate_medals.py

Deterministic: the same bytes on every run.
"""
import os

import tt_raster as r

CELL = 128

# (rim, face, shine) per place.
METALS = [
    ("9a6a00", "f5c542", "fff2b0"),
    ("6d747c", "c9d0d8", "f4f7fa"),
    ("7a4220", "d08a4e", "f6c9a0"),
]
RIBBONS = [("c8323c", "2f5fb8"), ("2f5fb8", "c8323c"), ("2f8f4e", "c8323c")]


def medal(place):
    rim, face, shine = METALS[place]
    left, right = RIBBONS[place]
    ribbon_l = r.polygon([(-0.46, 1.0), (-0.12, 1.0), (0.10, 0.20), (-0.22, 0.20)])
    ribbon_r = r.polygon([(0.12, 1.0), (0.46, 1.0), (0.22, 0.20), (-0.10, 0.20)])
    disc = r.circle(0.0, -0.22, 0.70)
    inner = r.circle(0.0, -0.22, 0.56)
    star = r.star(0.0, -0.22, 0.40, 0.17, 5)
    gleam = r.intersect(inner, r.circle(-0.22, 0.02, 0.30))
    return [
        (ribbon_l, r.hexcolor(left)),
        (ribbon_r, r.hexcolor(right)),
        (r.grow(disc, 0.04), r.hexcolor("000000", 70)),
        (disc, r.hexcolor(rim)),
        (inner, r.hexcolor(face)),
        (gleam, r.hexcolor(shine, 150)),
        (r.grow(star, 0.03), r.hexcolor(rim)),
        (star, r.hexcolor(shine)),
    ]


def main():
    w, h, rgba, _ = r.render_atlas([medal(i) for i in range(3)], CELL, 3)
    out = os.path.join(os.path.dirname(__file__), "..", "assets", "ui", "medals.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    r.write_png(out, w, h, rgba)


if __name__ == "__main__":
    main()

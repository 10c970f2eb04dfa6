#!/usr/bin/env python3
"""Draws the tutorial's pointing hand: assets/ui/hand.png (128 x 128, transparent).

  python3 tools/generate_hand.py

Deterministic: the same bytes on every run.
"""
import os

import tt_raster as r

SIZE = 128


def hand_shape():
    # A fist with the index finger pointing up; the fingertip is the top centre.
    finger = r.box(-0.18, 0.32, 0.17, 0.52, 0.17)
    palm = r.box(0.02, -0.42, 0.46, 0.42, 0.24)
    knuckles = r.union(r.box(0.08, -0.06, 0.12, 0.16, 0.11),
                       r.box(0.30, -0.10, 0.12, 0.15, 0.11),
                       r.box(0.50, -0.16, 0.11, 0.13, 0.10))
    thumb = r.rotate(r.box(-0.30, -0.36, 0.30, 0.12, 0.12), 0.5, -0.30, -0.36)
    return r.translate(r.union(finger, palm, knuckles, thumb), 0.04, -0.04)


def main():
    shape = r.scale(hand_shape(), 0.86)
    cv = r.Canvas(SIZE)
    cv.paint(r.grow(shape, 0.09), r.hexcolor("3a2a1a"))
    cv.paint(shape, r.hexcolor("ffd9b0"))
    cv.paint(r.translate(r.scale(r.box(-0.18, 0.55, 0.08, 0.12, 0.08), 0.86), 0.04, -0.04),
             r.hexcolor("fff1e0"))
    rgba = bytearray(SIZE * SIZE * 4)
    cv.blit_into(rgba, SIZE, 0, 0)
    out = os.path.join(os.path.dirname(__file__), "..", "assets", "ui", "hand.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    r.write_png(out, SIZE, SIZE, rgba)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the pictures a daily reminder shows: assets/ui/icon_small_0.png (64 x 64, the
game's mark) and assets/ui/icon_large_0.png (256 x 256, three tiles of a kind).

  python3 tools/generate_notification_icons.py

Deterministic: the same bytes on every run.
"""
import os

import tt_raster as r

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "ui")
TEAL = r.hexcolor("2a6b78")
IVORY = r.hexcolor("fbf6e8")
EDGE = r.hexcolor("c9b99a")
RED = r.hexcolor("e53935")


def tile(cx, cy, half):
    return r.box(cx, cy, half, half, half * 0.22)


def save(cv, size, name):
    rgba = bytearray(size * size * 4)
    cv.blit_into(rgba, size, 0, 0)
    os.makedirs(OUT, exist_ok=True)
    r.write_png(os.path.join(OUT, name), size, size, rgba)


def small():
    # One tile with its red ball on the game's teal: readable at panel size.
    cv = r.Canvas(64)
    cv.paint(r.box(0, 0, 0.96, 0.96, 0.3), TEAL)
    cv.paint(tile(0, -0.04, 0.62), EDGE)
    cv.paint(tile(0, 0.04, 0.62), IVORY)
    cv.paint(r.circle(0, 0.04, 0.34), RED)
    save(cv, 64, "icon_small_0.png")


def large():
    # Three of a kind, side by side: what a player clears.
    cv = r.Canvas(256)
    cv.paint(r.box(0, 0, 0.98, 0.98, 0.24), TEAL)
    for cx in (-0.6, 0.0, 0.6):
        cv.paint(tile(cx, -0.05, 0.27), EDGE)
        cv.paint(tile(cx, 0.0, 0.27), IVORY)
        cv.paint(r.circle(cx, 0.0, 0.15), RED)
    save(cv, 256, "icon_large_0.png")


if __name__ == "__main__":
    small()
    large()

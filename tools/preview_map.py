#!/usr/bin/env python3
"""Draws map files as a contact sheet so their shapes can be checked by eye.

    python3 tools/preview_map.py OUT.png 1 2 3 ...    # map numbers (1-based)
    python3 tools/preview_map.py OUT.png all

Tiles are painted from the deepest layer up; each layer gets its own shade
(higher is lighter) and free tiles (nothing nearer overlaps them) get a white
dot, so overlaps between layers are plain to see.
"""

import json
import os
import sys

sys.dont_write_bytecode = True  # keep the tools folder free of caches

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tt_raster import write_png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PX = 24  # pixels per tile
CELL_W, CELL_H = 11 * PX, 13 * PX  # room for a 9x11 board plus margin

SHADES = [(70, 90, 160), (60, 140, 200), (70, 180, 170), (120, 200, 110), (210, 200, 90),
          (240, 150, 80), (240, 100, 110), (200, 110, 220), (240, 240, 240)]


def load_tiles(number):
    with open(os.path.join(ROOT, "assets", "maps", "map_%03d.json" % number)) as f:
        m = json.load(f)
    tiles = []
    for li, layer in enumerate(m["l"]):
        for t in layer["t"]:
            tiles.append(((m["p"][0] + layer["p"][0] + t[0]) / 100.0,
                          (m["p"][1] + layer["p"][1] + t[1]) / 100.0,
                          (m["p"][2] + layer["p"][2] + t[2]) / 100.0, li))
    return tiles


def is_free(t, tiles):
    return not any(o[2] < t[2] and abs(o[0] - t[0]) < 0.9 and abs(o[1] - t[1]) < 0.9 for o in tiles)


def draw_sheet(path, numbers, columns=5):
    rows = (len(numbers) + columns - 1) // columns
    w, h = columns * CELL_W, rows * CELL_H
    img = bytearray(b"\x1e\x1e\x28\xff" * (w * h))

    def rect(x0, y0, x1, y1, col):
        for y in range(max(0, y0), min(h, y1)):
            base = y * w
            for x in range(max(0, x0), min(w, x1)):
                i = (base + x) * 4
                img[i:i + 4] = bytes(col) + b"\xff"

    for n, number in enumerate(numbers):
        tiles = load_tiles(number)
        ox = (n % columns) * CELL_W + CELL_W // 2
        oy = (n // columns) * CELL_H + CELL_H // 2
        # Frame: the 9 x 11 tile area a board should stay inside.
        rect(ox - 9 * PX // 2, oy - 11 * PX // 2, ox + 9 * PX // 2, oy + 11 * PX // 2, (40, 40, 54))
        for t in sorted(tiles, key=lambda t: -t[2]):
            cx, cy = ox + int(round(t[0] * PX)), oy - int(round(t[1] * PX))
            half = PX // 2
            shade = SHADES[min(t[3], len(SHADES) - 1)]
            dark = tuple(c // 3 for c in shade)
            rect(cx - half, cy - half, cx + half, cy + half, dark)
            rect(cx - half + 2, cy - half + 2, cx + half - 2, cy + half - 2, shade)
            if is_free(t, tiles):
                rect(cx - 2, cy - 2, cx + 2, cy + 2, (255, 255, 255))
        # A row of marks under the board: one per ten tiles.
        for k in range(len(tiles) // 10):
            rect(ox - CELL_W // 2 + 4 + k * 5, oy + CELL_H // 2 - 8, ox - CELL_W // 2 + 7 + k * 5,
                 oy + CELL_H // 2 - 3, (220, 220, 220))
    write_png(path, w, h, img)


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    if argv[2] == "all":
        maps = sorted(f for f in os.listdir(os.path.join(ROOT, "assets", "maps")) if f.endswith(".json"))
        numbers = [int(f[4:7]) for f in maps]
    else:
        numbers = [int(a) for a in argv[2:]]
    draw_sheet(argv[1], numbers)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

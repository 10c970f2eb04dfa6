#!/usr/bin/env python3
"""Tile Trio content generator.

Run from anywhere:

    python3 tools/generate_content.py              # everything
    python3 tools/generate_content.py --maps-only  # levels and maps, no atlases

It rewrites, from the definitions in tools/tt_*.py:

    assets/levels/levels.json    the level table, one row per level
    assets/maps/map_NNN.json     the board maps, NNN = 1-based map number
    assets/maps/catalog.txt      name, tile and layer count of every map
    assets/icons/icons.png/.json the tile icon atlas and its description
    assets/avatars/avatars.png/.json  the avatar atlas and its description

The output is the same byte for byte on every run: nothing depends on the
clock, and no random numbers are drawn. Python 3 standard library only.
Run tools/check_content.py afterwards to validate the result, and
tools/preview_map.py to look at the maps.

Atlas description (both atlases):

    {"image": "icons.png", "width": W, "height": H, "cell": 256,
     "origin": "top-left",
     "sprites": [{"name": "circle", "x": 0, "y": 0, "w": 256, "h": 256}, ...]}

Rectangles are in pixels with y growing downwards from the top-left corner
of the image; the list order is the icon (or avatar) index.
"""

import json
import os
import sys

sys.dont_write_bytecode = True  # keep the tools folder free of caches

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import tt_avatars  # noqa: E402
import tt_icons  # noqa: E402
import tt_maps  # noqa: E402
from tt_raster import render_atlas, write_png  # noqa: E402

ROOT = os.path.dirname(HERE)
LEVEL_COUNT = 120
CELL = 256

# Within each band of ten levels: a gentle start, small peaks, a short rest
# after each peak, and the hardest level last.
BAND_SHAPE = [0, 1, 1, 2, 0, 1, 3, 1, 2, 4]
# Board size follows the same breath: peaks get bigger boards than the trend,
# the levels after them smaller ones, so every map comes back now and then.
MAP_SWING = [-3, -1, -2, 0, -6, -2, 1, -4, -1, 2]
FIRST_PASS = 20  # levels 1..20 meet maps 1..20 in order, the tutorial first


def _dump_map(m):
    lines = ['{"p": %s, "l": [' % json.dumps(m["p"])]
    for i, layer in enumerate(m["l"]):
        tiles = ", ".join(json.dumps(t) for t in layer["t"])
        sep = "," if i + 1 < len(m["l"]) else ""
        lines.append('  {"p": %s, "t": [%s]}%s' % (json.dumps(layer["p"]), tiles, sep))
    lines.append("]}")
    return "\n".join(lines) + "\n"


def write_maps(maps):
    out_dir = os.path.join(ROOT, "assets", "maps")
    os.makedirs(out_dir, exist_ok=True)
    for f in os.listdir(out_dir):
        if (f.startswith("map_") and f.endswith(".json")) or f == "maps.json":
            os.remove(os.path.join(out_dir, f))
    for i, (_, layers) in enumerate(maps):
        with open(os.path.join(out_dir, "map_%03d.json" % (i + 1)), "w") as f:
            f.write(_dump_map(tt_maps.to_map(layers)))
    # A plain-text catalogue, not JSON, so a loader globbing *.json never mistakes it for a map.
    with open(os.path.join(out_dir, "catalog.txt"), "w") as f:
        f.write("# file          tiles layers name\n")
        for i, (name, layers) in enumerate(maps):
            f.write("map_%03d.json %6d %6d  %s\n" % (i + 1, sum(len(layer) for layer in layers),
                                                     len(layers), name))


def difficulty_for(level, icon_count):
    band, step = divmod(level - 1, 10)
    base = 3 + round(band * 18 / 11)
    return min(icon_count, base + BAND_SHAPE[step])


def map_for(level, map_count):
    if level <= FIRST_PASS:
        return level
    t = (level - FIRST_PASS - 1) / float(LEVEL_COUNT - FIRST_PASS - 1)
    centre = 14 + t * (map_count - 15)
    m = int(round(centre)) + MAP_SWING[(level - 1) % len(MAP_SWING)]
    return max(2, min(map_count, m))


def build_levels(maps, icon_count):
    rows = []
    for level in range(1, LEVEL_COUNT + 1):
        m = map_for(level, len(maps))
        tiles = sum(len(layer) for layer in maps[m - 1][1])
        # More kinds than triples would only leave kinds unused.
        diff = max(1, min(difficulty_for(level, icon_count), tiles // 3))
        band = (level - 1) // 10
        base_gold = 10 + 2 * band + tiles // 30
        star = 5 + band
        rows.append({"ID": level, "MapID": m, "LevelID": level, "Map": m, "Difficulty": diff,
                     "BaseGold": base_gold, "StarGold1": star, "StarGold2": 2 * star,
                     "StarGold3": 3 * star, "Condition": 0})
    return rows


def write_levels(rows):
    out_dir = os.path.join(ROOT, "assets", "levels")
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "levels.json"), "w") as f:
        f.write("[\n" + ",\n".join("  " + json.dumps(r) for r in rows) + "\n]\n")


def write_atlas(folder, stem, named_layers, columns):
    out_dir = os.path.join(ROOT, "assets", folder)
    os.makedirs(out_dir, exist_ok=True)
    w, h, rgba, rects = render_atlas([layers for _, layers in named_layers], CELL, columns)
    write_png(os.path.join(out_dir, stem + ".png"), w, h, rgba)
    head = {"image": stem + ".png", "width": w, "height": h, "cell": CELL, "origin": "top-left"}
    sprites = [json.dumps({"name": name, "x": r[0], "y": r[1], "w": r[2], "h": r[3]})
               for (name, _), r in zip(named_layers, rects)]
    with open(os.path.join(out_dir, stem + ".json"), "w") as f:
        f.write(json.dumps(head)[:-1] + ', "sprites": [\n  ' + ",\n  ".join(sprites) + "\n]}\n")


def main(argv):
    maps = tt_maps.all_maps()
    icons = tt_icons.icon_layers()
    write_maps(maps)
    write_levels(build_levels(maps, len(icons)))
    if "--maps-only" not in argv:  # the atlases take a few seconds each
        write_atlas("icons", "icons", icons, 5)
        write_atlas("avatars", "avatars", tt_avatars.avatar_layers(), 6)
    print("maps: %d, levels: %d, icons: %d, avatars: %d" %
          (len(maps), LEVEL_COUNT, len(icons), len(tt_avatars.AVATARS)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

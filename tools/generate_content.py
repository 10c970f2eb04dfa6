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
of the image; the list order is the icon (or avatar) index. The tile icons'
sprites also say their silhouette ("shape"), which the colour-vision check
(tools/check_accessibility.py icons) reads.
"""

import json
import math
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


# Measured with the simulator's greedy bot (tiletrio sim, seeds 1-10, a scratch level table
# holding every map at every difficulty, a logistic fit per map): per map, the difficulty at which the bot
# wins half its games without helps and with every help. Between those points the chance of a
# win falls off as 1 / (1 + exp((difficulty - half) / SLOPE)). Re-measure after a map changes:
# python3 tools/calibrate_difficulty.py prints a new table.
HALF_WIN = {
    2: (15.5, 15.5), 3: (9.25, 16.5), 4: (10.25, 16.5), 5: (11.0, 20.5), 6: (11.25, 16.5),
    7: (13.0, 17.5), 8: (23.5, 23.5), 9: (10.25, 13.75), 10: (11.5, 15.75), 11: (21.5, 28.5),
    12: (10.25, 13.0), 13: (12.75, 16.75), 14: (14.25, 19.25), 15: (14.0, 19.0),
    16: (19.75, 25.75), 17: (10.25, 14.25), 18: (14.5, 18.5), 19: (17.75, 23.25),
    20: (15.75, 21.25), 21: (23.5, 28.5), 22: (18.25, 24.75), 23: (22.5, 28.5),
    24: (14.5, 20.25), 25: (24.5, 29.5), 26: (15.0, 21.0), 27: (16.5, 20.5), 28: (16.5, 21.75),
    29: (16.0, 19.5), 30: (21.5, 25.5), 31: (17.5, 21.75), 32: (19.5, 23.75), 33: (18.0, 22.5),
    34: (26.75, 35.5), 35: (27.25, 35.5), 36: (26.25, 35.5), 37: (22.25, 28.5),
    38: (35.5, 35.5), 39: (35.5, 35.5), 40: (22.5, 27.75),
}
SLOPE = 1.5
# The chance a player without helps wins, per band of ten levels: the first band is the
# tutorial, then a slow slide so that the last band is the hardest.
BAND_TARGET = [1.0, 0.93, 0.87, 0.8, 0.77, 0.7, 0.64, 0.62, 0.46, 0.42, 0.42, 0.37]
BREATH = 0.4  # logit step per BAND_SHAPE step around the band's middle
HELPED_FLOOR = 0.85  # with every help a level is still won at least this often
WINDOW = 7  # how far from the size trend a level may pick its map


def _win_chance(half, diff):
    return 1.0 / (1.0 + math.exp((diff - half) / SLOPE))


def _logit(p):
    return math.log(p / (1.0 - p))


def target_for(level):
    band, step = divmod(level - 1, 10)
    mean = sum(BAND_SHAPE) / float(len(BAND_SHAPE))
    return _logit(BAND_TARGET[band]) - BREATH * (BAND_SHAPE[step] - mean)


def gentle_difficulty(level, icon_count):
    """The tutorial band: a few kinds more every other level."""
    return min(icon_count, 3 + BAND_SHAPE[level - 1])


def fitted_difficulty(m, tiles, icon_count, goal):
    """The difficulty on map m nearest the goal (a logit of the win chance), within what the
    map allows and low enough that every help still rescues the level."""
    half, helped = HALF_WIN[m]
    top = min(icon_count, tiles // 3, int(math.floor(helped + SLOPE * _logit(1 - HELPED_FLOOR))))
    diff = int(round(half - SLOPE * goal))
    return max(3, min(top, diff)) if top >= 3 else max(1, top)


def map_for(level, map_count):
    if level <= FIRST_PASS:
        return level
    t = (level - FIRST_PASS - 1) / float(LEVEL_COUNT - FIRST_PASS - 1)
    centre = 14 + t * (map_count - 15)
    m = int(round(centre)) + MAP_SWING[(level - 1) % len(MAP_SWING)]
    return max(2, min(map_count, m))


def _miss(m, tiles, icon_count, goal):
    diff = fitted_difficulty(m, tiles, icon_count, goal)
    return abs(_logit(min(max(_win_chance(HALF_WIN[m][0], diff), 0.01), 0.99)) - goal), diff


def plan_levels(maps, icon_count):
    """[(map, difficulty)] per level. The first pass meets the maps in order; later levels take
    the map near the size trend that best hits the level's target, rotating through the maps."""
    tiles = [sum(len(layer) for layer in m[1]) for m in maps]
    plan = []
    last_use = {}
    for level in range(1, LEVEL_COUNT + 1):
        if level <= 10:
            m = map_for(level, len(maps))
            diff = min(gentle_difficulty(level, icon_count), tiles[m - 1] // 3)
        elif level <= FIRST_PASS:
            m = map_for(level, len(maps))
            diff = fitted_difficulty(m, tiles[m - 1], icon_count, target_for(level))
        else:
            centre = map_for(level, len(maps))
            goal = target_for(level)
            best = None
            for m in range(max(2, centre - WINDOW), min(len(maps), centre + WINDOW) + 1):
                miss, diff = _miss(m, tiles[m - 1], icon_count, goal)
                recent = max(0, 12 - (level - last_use.get(m, -100)))
                cost = miss + 0.12 * recent + 0.03 * abs(m - centre)
                if best is None or cost < best[0]:
                    best = (cost, m, diff)
            _, m, diff = best
        last_use[m] = level
        plan.append((m, diff))
    # A map the search never picked (one too open to be hard) takes a resting level near its
    # size from a map used often: it becomes a breather, never in the last band, which stays
    # the hardest.
    for m in range(1, len(maps) + 1):
        if any(p[0] == m for p in plan):
            continue
        counts = {}
        for p in plan:
            counts[p[0]] = counts.get(p[0], 0) + 1
        best = None
        for i in range(FIRST_PASS, LEVEL_COUNT - 10):
            if counts[plan[i][0]] < 3 or BAND_SHAPE[i % 10] != 0:
                continue
            gap = abs(map_for(i + 1, len(maps)) - m)
            if best is None or gap < best[0]:
                best = (gap, i)
        i = best[1]
        plan[i] = (m, fitted_difficulty(m, tiles[m - 1], icon_count, target_for(i + 1)))
    return plan


def build_levels(maps, icon_count):
    rows = []
    for level, (m, diff) in enumerate(plan_levels(maps, icon_count), start=1):
        tiles = sum(len(layer) for layer in maps[m - 1][1])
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


def write_atlas(folder, stem, named_layers, columns, shapes=None):
    out_dir = os.path.join(ROOT, "assets", folder)
    os.makedirs(out_dir, exist_ok=True)
    w, h, rgba, rects = render_atlas([layers for _, layers in named_layers], CELL, columns)
    write_png(os.path.join(out_dir, stem + ".png"), w, h, rgba)
    head = {"image": stem + ".png", "width": w, "height": h, "cell": CELL, "origin": "top-left"}
    sprites = []
    for i, ((name, _), r) in enumerate(zip(named_layers, rects)):
        sprite = {"name": name, "x": r[0], "y": r[1], "w": r[2], "h": r[3]}
        if shapes:
            sprite["shape"] = shapes[i]
        sprites.append(json.dumps(sprite))
    with open(os.path.join(out_dir, stem + ".json"), "w") as f:
        f.write(json.dumps(head)[:-1] + ', "sprites": [\n  ' + ",\n  ".join(sprites) + "\n]}\n")


def main(argv):
    maps = tt_maps.all_maps()
    icons = tt_icons.icon_layers()
    write_maps(maps)
    write_levels(build_levels(maps, len(icons)))
    if "--maps-only" not in argv:  # the atlases take a few seconds each
        write_atlas("icons", "icons", icons, 5, tt_icons.icon_shapes())
        write_atlas("avatars", "avatars", tt_avatars.avatar_layers(), 6)
    print("maps: %d, levels: %d, icons: %d, avatars: %d" %
          (len(maps), LEVEL_COUNT, len(icons), len(tt_avatars.AVATARS)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

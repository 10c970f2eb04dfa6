#!/usr/bin/env python3
"""Quick sanity check of the generated content (levels, maps, atlases).

    python3 tools/check_content.py

Prints one line per problem and exits with 1 when there is any.
"""

import json
import os
import sys

sys.dont_write_bytecode = True  # keep the tools folder free of caches

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from tt_raster import read_png_size  # noqa: E402

ROOT = os.path.dirname(HERE)
KEYS = ["ID", "MapID", "LevelID", "Map", "Difficulty", "BaseGold", "StarGold1", "StarGold2",
        "StarGold3", "Condition"]
MAX_W, MAX_H = 9, 11
OVERLAP = 0.9  # tiles closer than this on both axes overlap


def _load(*parts):
    with open(os.path.join(ROOT, "assets", *parts)) as f:
        return json.load(f)


def _triple(a):
    return isinstance(a, list) and len(a) == 3 and all(isinstance(v, int) for v in a)


def check_map(name, m, problems):
    """Returns the tile count, or 0 when the map is unusable."""
    if not _triple(m.get("p")) or not isinstance(m.get("l"), list):
        problems.append("%s: needs \"p\" (3 integers) and \"l\" (layers)" % name)
        return 0
    tiles = []
    for li, layer in enumerate(m["l"]):
        if not _triple(layer.get("p")) or not isinstance(layer.get("t"), list):
            problems.append("%s layer %d: needs \"p\" and \"t\"" % (name, li))
            return 0
        for t in layer["t"]:
            if not _triple(t):
                problems.append("%s layer %d: tile entry %r is not 3 integers" % (name, li, t))
                return 0
            tiles.append(tuple(m["p"][k] + layer["p"][k] + t[k] for k in range(3)))
    n = len(tiles)
    if n == 0 or n % 3:
        problems.append("%s: %d tiles, not a positive multiple of three" % (name, n))
    if len(set(tiles)) != n:
        problems.append("%s: two tiles share a position and depth" % name)
    near = int(OVERLAP * 100)
    by_depth = {}
    for t in tiles:
        by_depth.setdefault(t[2], []).append(t)
    depths = sorted(by_depth)
    for z in depths:
        same = by_depth[z]
        for i, a in enumerate(same):
            for b in same[i + 1:]:
                if abs(a[0] - b[0]) < 100 and abs(a[1] - b[1]) < 100:
                    problems.append("%s: tiles %r and %r overlap at one depth" % (name, a, b))
    deeper = [t for t in tiles if t[2] != depths[-1]]
    for t in tiles:
        if t[2] == depths[-1]:
            continue
        rests = any(o[2] > t[2] and abs(o[0] - t[0]) < near and abs(o[1] - t[1]) < near
                    for o in tiles)
        if not rests:
            problems.append("%s: tile %r floats over nothing" % (name, t))
    if deeper and not any(
            not any(o[2] < t[2] and abs(o[0] - t[0]) < near and abs(o[1] - t[1]) < near
                    for o in tiles) for t in tiles):
        problems.append("%s: no free tile" % name)
    xs = [t[0] for t in tiles]
    ys = [t[1] for t in tiles]
    w = (max(xs) - min(xs)) / 100.0 + 1
    h = (max(ys) - min(ys)) / 100.0 + 1
    if w > MAX_W or h > MAX_H:
        problems.append("%s: board is %.1f x %.1f tiles, more than %d x %d" % (name, w, h, MAX_W,
                                                                               MAX_H))
    return n


def check_atlas(folder, problems, at_least):
    desc = _load(folder, folder + ".json")
    png = os.path.join(ROOT, "assets", folder, desc["image"])
    w, h = read_png_size(png)
    if (w, h) != (desc["width"], desc["height"]):
        problems.append("%s: png is %dx%d, description says %dx%d" % (folder, w, h, desc["width"],
                                                                     desc["height"]))
    if os.path.getsize(png) > 1024 * 1024:
        problems.append("%s: png is larger than 1 MB" % folder)
    names = set()
    for s in desc["sprites"]:
        if s["x"] < 0 or s["y"] < 0 or s["x"] + s["w"] > w or s["y"] + s["h"] > h:
            problems.append("%s: %s lies outside the image" % (folder, s["name"]))
        if s["name"] in names:
            problems.append("%s: name %s used twice" % (folder, s["name"]))
        names.add(s["name"])
    if len(desc["sprites"]) < at_least:
        problems.append("%s: %d pictures, need %d" % (folder, len(desc["sprites"]), at_least))
    return len(desc["sprites"])


def main():
    problems = []
    map_files = sorted(f for f in os.listdir(os.path.join(ROOT, "assets", "maps"))
                       if f.startswith("map_") and f.endswith(".json"))
    for i, f in enumerate(map_files):
        if f != "map_%03d.json" % (i + 1):
            problems.append("maps: %s found where map_%03d.json was expected" % (f, i + 1))
    counts = [check_map(f, _load("maps", f), problems) for f in map_files]

    rows = _load("levels", "levels.json")
    icon_count = len(_load("icons", "icons.json")["sprites"])
    max_diff = 0
    used = set()
    for i, row in enumerate(rows):
        missing = [k for k in KEYS if not isinstance(row.get(k), int)]
        if missing:
            problems.append("level %d: missing or non-integer %s" % (i + 1, ", ".join(missing)))
            continue
        if row["ID"] != i + 1 or row["LevelID"] != i + 1:
            problems.append("level %d: ID/LevelID out of sequence" % (i + 1))
        for key in ("Map", "MapID"):
            if not 1 <= row[key] <= len(map_files):
                problems.append("level %d: %s %d is not a map" % (i + 1, key, row[key]))
        if not 1 <= row["Difficulty"] <= icon_count:
            problems.append("level %d: difficulty %d outside 1..%d" % (i + 1, row["Difficulty"],
                                                                      icon_count))
        elif 1 <= row["Map"] <= len(counts) and row["Difficulty"] * 3 > counts[row["Map"] - 1]:
            problems.append("level %d: difficulty %d has fewer triples than kinds" %
                            (i + 1, row["Difficulty"]))
        max_diff = max(max_diff, row["Difficulty"])
        used.add(row["Map"])
    unused = [i + 1 for i in range(len(map_files)) if i + 1 not in used]
    if unused:
        problems.append("maps never played: %s" % unused)
    if len(rows) < 100:
        problems.append("only %d levels" % len(rows))

    icons = check_atlas("icons", problems, max_diff)
    avatars = check_atlas("avatars", problems, 16)

    for p in problems:
        print(p)
    print("levels %d, maps %d (tiles %d..%d), icons %d, avatars %d, max difficulty %d: %s" %
          (len(rows), len(map_files), min(counts), max(counts), icons, avatars, max_diff,
           "problems found" if problems else "ok"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Measures how hard each map is, for the HALF_WIN table of generate_content.py.

  python3 tools/calibrate_difficulty.py [--tiletrio PATH] [--seeds N] [--jobs N]

Every map from 2 on is played at every difficulty it can be dealt (3 to min(25, tiles/3))
by the simulator's greedy bot, without helps and with all helps, over N seeds. A logistic
win curve is fitted per map; the printed table gives, per map, the difficulty at which the
bot wins half its games (no helps, all helps), and the slope shared by all maps. Paste it
into HALF_WIN (and SLOPE) after changing a map. The simulator is deterministic, so the
same build and seeds give the same table.
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


def map_tiles():
    tiles = {}
    for line in open(os.path.join(ROOT, "assets", "maps", "catalog.txt")):
        if line.startswith("map_"):
            fields = line.split()
            tiles[int(fields[0][4:7])] = int(fields[1])
    return tiles


def measure(tiletrio, seeds, jobs):
    tiles = map_tiles()
    combos = [(m, d) for m in sorted(tiles) if m >= 2 for d in range(3, min(25, tiles[m] // 3) + 1)]
    work = tempfile.mkdtemp(prefix="tiletrio-calibrate-")
    assets = os.path.join(work, "assets")
    shutil.copytree(os.path.join(ROOT, "assets"), assets)
    rows = [{"ID": i + 1, "MapID": m, "LevelID": i + 1, "Map": m, "Difficulty": d, "BaseGold": 10,
             "StarGold1": 5, "StarGold2": 10, "StarGold3": 15, "Condition": 0}
            for i, (m, d) in enumerate(combos)]
    with open(os.path.join(assets, "levels", "levels.json"), "w") as f:
        f.write("[\n" + ",\n".join(json.dumps(r) for r in rows) + "\n]\n")

    def run(job):
        helps, seed, lo, hi = job
        out = subprocess.run([tiletrio, "sim", "--levels", "%d-%d" % (lo, hi), "--seed", str(seed),
                              "--helps", helps, "--assets", assets],
                             capture_output=True, text=True, check=True).stdout
        return [(helps, d["level"], d["won"]) for d in map(json.loads, out.splitlines())
                if "level" in d]

    n = len(rows)
    chunks = [(lo, min(n, lo + 99)) for lo in range(1, n + 1, 100)]
    work_items = [(h, s, lo, hi) for h in ("none", "all") for s in range(1, seeds + 1)
                  for lo, hi in chunks]
    wins = {}
    with ThreadPoolExecutor(jobs) as pool:
        for result in pool.map(run, work_items):
            for helps, level, won in result:
                wins[(helps, level)] = wins.get((helps, level), 0) + int(won)
    shutil.rmtree(work, ignore_errors=True)
    return {(m, d): (wins.get(("none", i + 1), 0), wins.get(("all", i + 1), 0), seeds)
            for i, (m, d) in enumerate(combos)}


def fit(data, m, which, slope):
    """Maximum-likelihood centre of a logistic win curve over difficulty."""
    best = None
    for i in range(200):
        centre = 2 + i * 0.25
        ll = 0.0
        for (mm, d), counts in data.items():
            if mm != m:
                continue
            won, games = counts[which], counts[2]
            p = min(max(1 / (1 + math.exp((d - centre) / slope)), 1e-3), 1 - 1e-3)
            ll += won * math.log(p) + (games - won) * math.log(1 - p)
        if best is None or ll > best[0]:
            best = (ll, centre)
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tiletrio", default=os.path.join(ROOT, "build/default/src/app/tiletrio"))
    parser.add_argument("--seeds", type=int, default=10)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    data = measure(args.tiletrio, args.seeds, args.jobs)
    maps = sorted({m for m, _ in data})
    slopes = {s: sum(fit(data, m, 0, s)[0] + fit(data, m, 1, s)[0] for m in maps)
              for s in (1.0, 1.5, 2.0, 3.0)}
    slope = max(slopes, key=slopes.get)
    print("SLOPE = %s" % slope)
    print("HALF_WIN = {")
    for m in maps:
        print("    %d: (%.2f, %.2f)," % (m, fit(data, m, 0, slope)[1], fit(data, m, 1, slope)[1]))
    print("}")


if __name__ == "__main__":
    main()

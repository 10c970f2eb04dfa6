#!/usr/bin/env python3
"""Measures the game's sounds as the game will play them (decoded from their files) and
says whether they are fit to ship:

- every sample peak at or below -1 dBFS;
- the effects within 2 LU of their mean loudness (BS.1770 integrated loudness);
- every background track at least 60 s long;
- no step where a track loops: the jump from its last sample to its first no larger than
  the largest jump between neighbouring samples anywhere else in it;
- the lengths listed in sounds.json match the files (the game keeps time by them).

  python3 tools/measure_sounds.py [DIR]        (DIR defaults to assets/sounds)

Prints one line per sound and exits non-zero when a figure is out of bounds.
"""
import json
import math
import os
import sys

import tt_audio as a

PEAK_LIMIT_DB = -1.0
LOUDNESS_TOLERANCE_LU = 2.0
MIN_TRACK_SECONDS = 60.0
LENGTH_TOLERANCE_SECONDS = 0.01


def neighbour_jumps(buf):
    return [abs(buf[i + 1] - buf[i]) for i in range(len(buf) - 1)]


def percentile_rank(values, x):
    below = sum(1 for v in values if v < x)
    return 100.0 * below / max(1, len(values))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    with open(os.path.join(folder, "sounds.json")) as f:
        manifest = json.load(f)
    problems = []

    def check_common(name, entry, buf, sr):
        seconds = len(buf) / sr
        pk = a.db(a.peak(buf))
        if pk > PEAK_LIMIT_DB:
            problems.append("%s: peak %.2f dBFS is above %.1f" % (name, pk, PEAK_LIMIT_DB))
        if abs(seconds - entry["seconds"]) > LENGTH_TOLERANCE_SECONDS:
            problems.append("%s: lasts %.4f s, sounds.json says %.4f" %
                            (name, seconds, entry["seconds"]))
        return seconds, pk

    print("effect        seconds   peak dBFS   loudness LUFS")
    levels = {}
    for name, entry in manifest["effects"].items():
        buf, sr = a.decode(os.path.join(folder, entry["file"]))
        seconds, pk = check_common(name, entry, buf, sr)
        levels[name] = a.loudness(buf, sr)
        print("%-12s %8.3f %11.2f %15.2f" % (name, seconds, pk, levels[name]))
    if levels:
        mean = sum(levels.values()) / len(levels)
        spread = max(levels.values()) - min(levels.values())
        print("effects: mean %.2f LUFS, spread %.2f LU (each within +-%.1f LU of the mean)" %
              (mean, spread, LOUDNESS_TOLERANCE_LU))
        for name, lufs in levels.items():
            if abs(lufs - mean) > LOUDNESS_TOLERANCE_LU:
                problems.append("%s: %.2f LUFS is %.2f LU from the effects' mean" %
                                (name, lufs, lufs - mean))

    print()
    print("track           seconds   peak dBFS   loudness LUFS   seam jump   largest jump"
          "   seam rank")
    for entry in manifest["tracks"]:
        name = os.path.splitext(entry["file"])[0]
        buf, sr = a.decode(os.path.join(folder, entry["file"]))
        seconds, pk = check_common(name, entry, buf, sr)
        jumps = neighbour_jumps(buf)
        seam = abs(buf[0] - buf[-1])
        largest = max(jumps)
        rank = percentile_rank(jumps, seam)
        print("%-14s %8.3f %11.2f %15.2f %11.5f %14.5f %10.1f%%" %
              (name, seconds, pk, a.loudness(buf, sr), seam, largest, rank))
        if seconds < MIN_TRACK_SECONDS:
            problems.append("%s: %.2f s is shorter than %.0f s" % (name, seconds,
                                                                    MIN_TRACK_SECONDS))
        if seam > largest:
            problems.append("%s: the loop seam jumps %.5f, more than any neighbour (%.5f)" %
                            (name, seam, largest))
    if not manifest["tracks"]:
        problems.append("no background tracks")

    if problems:
        print()
        for p in problems:
            print("FAIL " + p)
        return 1
    print()
    print("all sounds within bounds")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The sound measurement fails each kind of unfit sound: a peak above -1 dBFS, an effect
far louder than the others, a short track, and a track with a step at its loop seam."""
import json
import math
import os
import subprocess
import sys

tools, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, tools)
import tt_audio as a  # noqa: E402

SR = 16000


def tone(seconds, amp, freq=440.0):
    n = int(seconds * SR)
    return a.fade_edges([amp * math.sin(2 * math.pi * freq * i / SR) for i in range(n)], SR)


def looped_tone(seconds, amp):
    # Whole periods only, so the loop is seamless.
    n = int(seconds * SR)
    return [amp * math.sin(2 * math.pi * 400 * i / SR) for i in range(n)]


def run_case(name, effects, tracks):
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    manifest = {"effects": {}, "tracks": []}
    for key, buf in effects.items():
        a.write_wav(os.path.join(folder, key + ".wav"), buf, SR)
        manifest["effects"][key] = {"file": key + ".wav", "seconds": len(buf) / SR}
    for key, buf in tracks.items():
        a.write_wav(os.path.join(folder, key + ".wav"), buf, SR)
        manifest["tracks"].append({"file": key + ".wav", "seconds": len(buf) / SR})
    with open(os.path.join(folder, "sounds.json"), "w") as f:
        json.dump(manifest, f)
    done = subprocess.run([sys.executable, os.path.join(tools, "measure_sounds.py"), folder],
                          capture_output=True, text=True)
    return done.returncode, done.stdout


good_effects = {"a": tone(0.3, 0.3), "b": tone(0.3, 0.3, 660)}
good_track = looped_tone(61, 0.2)
stepped = list(good_track)
for i in range(len(stepped) // 2):
    stepped[i] = 0.0  # silent first half: the loop seam drops from a wave to nothing
cases = {
    "fit": (good_effects, {"t": good_track}, 0, None),
    "peak": ({"a": tone(0.3, 0.99), "b": tone(0.3, 0.3)}, {"t": good_track}, 1, "peak"),
    "loudness": ({"a": tone(0.3, 0.3), "b": tone(0.3, 0.03)}, {"t": good_track}, 1, "mean"),
    "short": (good_effects, {"t": looped_tone(30, 0.2)}, 1, "shorter than 60"),
    "seam": (good_effects, {"t": stepped[:-17]}, 1, "loop seam"),
}
failed = False
for name, (effects, tracks, want, says) in cases.items():
    code, out = run_case(name, effects, tracks)
    ok = code == want and (says is None or says in out)
    print("%-9s exit %d %s" % (name, code, "ok" if ok else "UNEXPECTED\n" + out))
    failed |= not ok
sys.exit(1 if failed else 0)

#!/usr/bin/env python3
"""PSNR of screen captures taken before and after a change, pair by pair.

  compare_captures.py BEFORE_DIR AFTER_DIR [--min 35]

Compares every PNG of BEFORE_DIR with the one of the same name in AFTER_DIR (ImageMagick's
`compare`), prints one line each and fails when a pair is under --min dB or of another size.
Identical images count as infinite.
"""
import argparse
import pathlib
import subprocess
import sys


def psnr(a, b):
    r = subprocess.run(["compare", "-metric", "PSNR", str(a), str(b), "null:"],
                       capture_output=True, text=True)
    text = r.stderr.strip().split()[0] if r.stderr.strip() else ""
    if r.returncode == 2 or not text:
        return None  # not comparable (size)
    return float("inf") if text == "inf" else float(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--min", type=float, default=35.0)
    args = ap.parse_args()
    failed = 0
    names = sorted(p.name for p in pathlib.Path(args.before).glob("*.png"))
    for name in names:
        other = pathlib.Path(args.after) / name
        if not other.exists():
            print("%-36s missing after" % name)
            failed += 1
            continue
        v = psnr(pathlib.Path(args.before) / name, other)
        ok = v is not None and v >= args.min
        failed += 0 if ok else 1
        print("%-36s %s%s" % (name, "not comparable" if v is None else "%.1f dB" % v,
                              "" if ok else "  < %.0f" % args.min))
    print("%d of %d captures at or above %.0f dB" % (len(names) - failed, len(names), args.min))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

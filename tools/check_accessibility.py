#!/usr/bin/env python3
"""Measures what a player with weaker sight or colour vision gets from the game's pictures.

  check_accessibility.py texts DIR... [--min-ratio 4.5]
  check_accessibility.py icons ATLAS.json [--min-delta-e 20] [--same-silhouette 0.9]

texts: every NAME.texts.json in the folders, as `tiletrio play --text-backdrops FILE`
writes it (each text's colour, its glyphs' coverage and the pixels behind it, read back
from the frame just before the text was drawn), with NAME.texts.png, the frame itself.
A text's inked pixels are those its glyphs cover at least half. At each, the text's colour
(its own alpha laid over the pixel behind, never an antialiased edge blend) is compared
with the pixel behind by the WCAG 2 contrast ratio (relative luminance of sRGB). A text's
ratio is the 5th percentile of those: 95 % of its ink reads at least that well. An inked
pixel that the frame shows otherwise than text over backdrop was covered by something drawn
later (a dialog's shade, another panel); a text with most of its ink covered is not
measured (a dimmed text behind an open dialog is not one the player is asked to read).
Fails when a text's ratio is under --min-ratio.

icons: each pair of tile icons of the atlas (every pair: a level may deal every icon) must
differ in shape class or in colour under normal vision and simulated protanopia,
deuteranopia and tritanopia (Machado, Oliveira and Fernandes 2009, severity 1.0, applied to
linear RGB). An icon's colour is the mean, in CIELAB (D65), of its opaque pixels as seen
with that vision; two colours differ when CIEDE2000 says at least --min-delta-e. The shape
class is the sprite's "shape" in the atlas (the generator's silhouette), or its name; two
icons whose silhouettes (opaque pixels) overlap with an intersection over union of at least
--same-silhouette count as one shape whatever they are called. Filled shapes of one size
overlap a good deal even when their outlines plainly differ (a circle and a rounded square
of the atlas: 0.84), so only a closer overlap (a circle and a hexagon: 0.92) says "alike".

Each run prints its figures: the worst text of each screen and overall, and the closest
pair of icons by colour for each vision.
"""
import argparse
import base64
import glob
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tt_raster import read_png  # noqa: E402

# ---------------------------------------------------------------- colour science


def linear(c8):
    c = c8 / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


LINEAR = [linear(i) for i in range(256)]


def luminance(rgb):
    r, g, b = (LINEAR[int(round(v))] for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


MACHADO = {
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779),
                   (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}
VISIONS = ("normal",) + tuple(MACHADO)
WHITE = (0.95047, 1.0, 1.08883)


def seen(rgb8, vision):
    """Linear RGB of an sRGB colour as `vision` sees it, clipped to the display's gamut."""
    lin = [LINEAR[v] for v in rgb8]
    if vision == "normal":
        return lin
    m = MACHADO[vision]
    return [min(1.0, max(0.0, sum(m[i][j] * lin[j] for j in range(3)))) for i in range(3)]


def lab(lin):
    r, g, b = lin
    xyz = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b,
           0.2126729 * r + 0.7151522 * g + 0.0721750 * b,
           0.0193339 * r + 0.1191920 * g + 0.9503041 * b)

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116

    fx, fy, fz = (f(v / w) for v, w in zip(xyz, WHITE))
    return (116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz))


def ciede2000(lab1, lab2):
    """CIEDE2000 colour difference (kL = kC = kH = 1)."""
    l1, a1, b1 = lab1
    l2, a2, b2 = lab2
    c1, c2 = math.hypot(a1, b1), math.hypot(a2, b2)
    cm = (c1 + c2) / 2
    g = 0.5 * (1 - math.sqrt(cm ** 7 / (cm ** 7 + 25 ** 7)))
    a1p, a2p = a1 * (1 + g), a2 * (1 + g)
    c1p, c2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1p = math.degrees(math.atan2(b1, a1p)) % 360 if c1p else 0.0
    h2p = math.degrees(math.atan2(b2, a2p)) % 360 if c2p else 0.0
    dl, dc = l2 - l1, c2p - c1p
    if c1p * c2p == 0:
        dh = 0.0
    elif abs(h2p - h1p) <= 180:
        dh = h2p - h1p
    elif h2p - h1p > 180:
        dh = h2p - h1p - 360
    else:
        dh = h2p - h1p + 360
    dH = 2 * math.sqrt(c1p * c2p) * math.sin(math.radians(dh) / 2)
    lm, cmp_ = (l1 + l2) / 2, (c1p + c2p) / 2
    if c1p * c2p == 0:
        hm = h1p + h2p
    elif abs(h1p - h2p) <= 180:
        hm = (h1p + h2p) / 2
    elif h1p + h2p < 360:
        hm = (h1p + h2p + 360) / 2
    else:
        hm = (h1p + h2p - 360) / 2
    t = (1 - 0.17 * math.cos(math.radians(hm - 30)) + 0.24 * math.cos(math.radians(2 * hm)) +
         0.32 * math.cos(math.radians(3 * hm + 6)) - 0.20 * math.cos(math.radians(4 * hm - 63)))
    d_theta = 30 * math.exp(-(((hm - 275) / 25) ** 2))
    rc = 2 * math.sqrt(cmp_ ** 7 / (cmp_ ** 7 + 25 ** 7))
    sl = 1 + 0.015 * (lm - 50) ** 2 / math.sqrt(20 + (lm - 50) ** 2)
    sc = 1 + 0.045 * cmp_
    sh = 1 + 0.015 * cmp_ * t
    rt = -math.sin(math.radians(2 * d_theta)) * rc
    return math.sqrt((dl / sl) ** 2 + (dc / sc) ** 2 + (dH / sh) ** 2 +
                     rt * (dc / sc) * (dH / sh))


# ---------------------------------------------------------------- texts

INKED = 128  # glyph coverage from which a pixel counts as ink
# How far (per channel) the frame may differ from text over backdrop and still show the
# text: rounding in blending and filtering, not something drawn on top.
SHOWN_TOLERANCE = 40
PERCENTILE = 5


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p / 100))]


def measure_text(t, frame, frame_w):
    """(ratio or None, inked pixels, shown inked pixels) of one recorded text."""
    x0, y0, w, h = t["rect"]
    behind = base64.b64decode(t["behind"])
    ink = base64.b64decode(t["ink"])
    r, g, b, a = t["color"]
    alpha = a / 255.0
    ratios, inked = [], 0
    cache = {}
    for y in range(h):
        for x in range(w):
            cover = ink[y * w + x]
            if cover < INKED:
                continue
            inked += 1
            i = (y * w + x) * 3
            bg = (behind[i], behind[i + 1], behind[i + 2])
            k = alpha * cover / 255.0
            want = (r * k + bg[0] * (1 - k), g * k + bg[1] * (1 - k), b * k + bg[2] * (1 - k))
            f = ((y0 + y) * frame_w + x0 + x) * 4
            got = frame[f:f + 3]
            if max(abs(got[c] - want[c]) for c in range(3)) > SHOWN_TOLERANCE:
                continue
            if bg not in cache:
                shown = (r * alpha + bg[0] * (1 - alpha), g * alpha + bg[1] * (1 - alpha),
                         b * alpha + bg[2] * (1 - alpha))
                cache[bg] = contrast(shown, bg)
            ratios.append(cache[bg])
    if not ratios or len(ratios) * 2 < inked:
        return None, inked, len(ratios)
    return percentile(ratios, PERCENTILE), inked, len(ratios)


def check_texts(folders, min_ratio):
    records = sorted(p for d in folders for p in glob.glob(os.path.join(d, "*.texts.json")))
    if not records:
        print("contrast: no text records (*.texts.json) in %s" % ", ".join(folders))
        return 1
    failures, worst, measured, covered = [], None, 0, 0
    for path in records:
        screen = os.path.basename(path)[:-len(".texts.json")]
        with open(path, encoding="utf-8") as f:
            record = json.load(f)
        fw, fh, frame = read_png(os.path.join(os.path.dirname(path), record["capture"]))
        if (fw, fh) != (record["width"], record["height"]):
            print("contrast: %s: the frame is %dx%d, the record says %dx%d" %
                  (screen, fw, fh, record["width"], record["height"]))
            return 1
        screen_worst, screen_covered, screen_measured = None, 0, 0
        for t in record["texts"]:
            ratio, inked, shown = measure_text(t, frame, fw)
            if inked == 0:
                continue
            if ratio is None:
                screen_covered += 1
                continue
            screen_measured += 1
            if screen_worst is None or ratio < screen_worst[0]:
                screen_worst = (ratio, t["text"])
            if ratio < min_ratio:
                failures.append((screen, t, ratio))
        measured += screen_measured
        covered += screen_covered
        if screen_worst:
            print("contrast: %-26s worst %5.2f:1 %s (%d texts measured, %d covered)" %
                  (screen, screen_worst[0], json.dumps(screen_worst[1], ensure_ascii=False),
                   screen_measured, screen_covered))
            if worst is None or screen_worst[0] < worst[0]:
                worst = (screen_worst[0], screen_worst[1], screen)
        else:
            print("contrast: %-26s no text to measure (%d covered)" % (screen, screen_covered))
    for screen, t, ratio in failures:
        print("contrast: FAIL %s: %s at %s in #%02x%02x%02x reads %.2f:1, under %.1f:1" %
              (screen, json.dumps(t["text"], ensure_ascii=False), t["rect"], *t["color"][:3],
               ratio, min_ratio))
    if worst:
        print("contrast: worst text %s on %s, %.2f:1 (%d screens, %d texts measured, %d "
              "covered; %dth percentile of each text's inked pixels)" %
              (json.dumps(worst[1], ensure_ascii=False), worst[2], worst[0], len(records),
               measured, covered, PERCENTILE))
    return 1 if failures or not measured else 0


# ---------------------------------------------------------------- icons


def icon_cells(atlas_path):
    with open(atlas_path, encoding="utf-8") as f:
        atlas = json.load(f)
    w, h, px = read_png(os.path.join(os.path.dirname(atlas_path), atlas["image"]))
    cells = []
    for s in atlas["sprites"]:
        pixels = []
        for y in range(s["y"], s["y"] + s["h"]):
            row = (y * w + s["x"]) * 4
            pixels.append(px[row:row + s["w"] * 4])
        cells.append((s["name"], s.get("shape", s["name"]), s["w"], s["h"], pixels))
    return cells


def silhouette(cell):
    _, _, w, h, rows = cell
    return {(x, y) for y, row in enumerate(rows) for x in range(w) if row[x * 4 + 3] >= 128}


def mean_lab(cell, vision, cache):
    """The mean CIELAB colour of the icon's opaque pixels, seen with `vision`."""
    total, n = [0.0, 0.0, 0.0], 0
    for row in cell[4]:
        for i in range(0, len(row), 4):
            if row[i + 3] < 250:
                continue
            key = (row[i], row[i + 1], row[i + 2], vision)
            if key not in cache:
                cache[key] = lab(seen(key[:3], vision))
            c = cache[key]
            total[0] += c[0]
            total[1] += c[1]
            total[2] += c[2]
            n += 1
    return tuple(v / max(n, 1) for v in total)


def check_icons(atlas_path, min_delta_e, same_silhouette):
    cells = icon_cells(atlas_path)
    names = [c[0] for c in cells]
    masks = [silhouette(c) for c in cells]
    # Two icons share a shape class when the atlas says so, or when their silhouettes do.
    same_shape, alike = set(), None
    for i in range(len(cells)):
        for j in range(i + 1, len(cells)):
            iou = len(masks[i] & masks[j]) / max(1, len(masks[i] | masks[j]))
            if cells[i][1] != cells[j][1] and (alike is None or iou > alike[0]):
                alike = (iou, i, j)
            if cells[i][1] == cells[j][1] or iou >= same_silhouette:
                same_shape.add((i, j))
    print("icons: %d icons, %d shape labels; the most alike silhouettes of different labels: "
          "%s / %s (IoU %.2f; the same shape from %.2f), %d pairs of one shape" %
          (len(cells), len({c[1] for c in cells}), names[alike[1]], names[alike[2]], alike[0],
           same_silhouette, len(same_shape)))
    cache, failures = {}, []
    for vision in VISIONS:
        colours = [mean_lab(c, vision, cache) for c in cells]
        closest, close_shaped, held_by_shape = None, None, 0
        for i in range(len(cells)):
            for j in range(i + 1, len(cells)):
                d = ciede2000(colours[i], colours[j])
                if closest is None or d < closest[0]:
                    closest = (d, i, j)
                if (i, j) not in same_shape:
                    held_by_shape += d < min_delta_e
                    continue
                if close_shaped is None or d < close_shaped[0]:
                    close_shaped = (d, i, j)
                if d < min_delta_e:
                    failures.append((vision, i, j, d))
        line = "icons: %-12s closest pair %s / %s, dE00 %.1f; %d pairs under %.0f told apart " \
               "by shape alone" % (vision, names[closest[1]], names[closest[2]], closest[0],
                                   held_by_shape, min_delta_e)
        if close_shaped:
            line += "; closest pair of one shape class %s / %s, dE00 %.1f" % (
                names[close_shaped[1]], names[close_shaped[2]], close_shaped[0])
        print(line)
    for vision, i, j, d in failures:
        print("icons: FAIL %s and %s share a shape class and differ by dE00 %.1f under %s, "
              "under %.0f" % (names[i], names[j], d, vision, min_delta_e))
    print("icons: colour = mean CIELAB of each icon's opaque pixels; vision simulated with "
          "Machado et al. 2009 at severity 1.0 in linear RGB")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    texts = sub.add_parser("texts", help="contrast of every recorded text")
    texts.add_argument("folders", nargs="+")
    texts.add_argument("--min-ratio", type=float, default=4.5)
    icons = sub.add_parser("icons", help="colour and shape of every pair of icons")
    icons.add_argument("atlas")
    icons.add_argument("--min-delta-e", type=float, default=20.0)
    icons.add_argument("--same-silhouette", type=float, default=0.9)
    args = parser.parse_args()
    if args.command == "texts":
        return check_texts(args.folders, args.min_ratio)
    return check_icons(args.atlas, args.min_delta_e, args.same_silhouette)


if __name__ == "__main__":
    sys.exit(main())

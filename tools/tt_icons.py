"""The tile icon set: bold silhouettes that differ by outline first and by
colour second, so players who cannot tell some colours apart still match
them at a glance. Each icon is its shape in a dark rim with the fill inside.
"""

import math

from tt_raster import (annulus, box, circle, ellipse, grow, hexcolor, intersect, polygon, regular,
                       rotate, scale, segment, star, subtract, translate, union)

RIM = 0.075  # rim width in picture units (the picture spans 2)
FIT = 0.94  # keeps a clear margin so filtering never picks up a neighbouring cell


def _drop():
    cy, r, apex = -0.28, 0.58, 0.92
    d = apex - cy
    a = math.asin(r / d)
    tx = r * math.cos(a)
    ty = cy + r * math.sin(a)
    return union(circle(0, cy, r), polygon([(0, apex), (-tx, ty), (tx, ty)]))


def _heart():
    r, cx, cy, tip = 0.44, 0.4, 0.3, (0.0, -0.86)
    lobes = union(circle(-cx, cy, r), circle(cx, cy, r))
    # Sides run from the tip tangent to each lobe, so the outline has no notch.
    d = math.hypot(cx - tip[0], cy - tip[1])
    base = math.atan2(cy - tip[1], cx - tip[0])
    a = base - math.asin(r / d)
    length = math.sqrt(d * d - r * r)
    tx, ty = tip[0] + length * math.cos(a), tip[1] + length * math.sin(a)
    body = polygon([tip, (tx, ty), (cx, cy), (-cx, cy), (-tx, ty)])
    return union(lobes, body)


def _crescent():
    return subtract(circle(-0.05, 0, 0.82), circle(0.38, 0.2, 0.66))


def _leaf():
    blade = intersect(circle(-0.5, 0.5, 1.08), circle(0.5, -0.5, 1.08))
    stem = segment(-0.45, -0.45, -0.82, -0.82, 0.08)
    vein = segment(-0.3, -0.3, 0.4, 0.4, 0.025)
    return union(subtract(blade, vein), stem)


def _bolt():
    return polygon([(0.18, 0.92), (-0.55, -0.08), (-0.05, -0.08), (-0.22, -0.92),
                    (0.58, 0.18), (0.06, 0.18), (0.32, 0.92)][::-1])


def _house():
    body = polygon([(0, 0.88), (0.86, 0.08), (0.62, 0.08), (0.62, -0.82), (-0.62, -0.82),
                    (-0.62, 0.08), (-0.86, 0.08)])
    door = box(0, -0.55, 0.17, 0.3, 0.05)
    return subtract(body, door)


def _bell():
    dome = union(circle(0, 0.22, 0.5), polygon([(-0.5, 0.22), (0.5, 0.22), (0.72, -0.5),
                                                 (-0.72, -0.5)]))
    rim = box(0, -0.52, 0.82, 0.1, 0.08)
    clapper = circle(0, -0.72, 0.16)
    knob = circle(0, 0.78, 0.13)
    return union(dome, rim, clapper, knob)


def _key():
    head = subtract(circle(-0.46, 0.0, 0.42), circle(-0.46, 0.0, 0.17))
    shaft = box(0.28, 0.0, 0.52, 0.11)
    teeth = union(box(0.58, -0.2, 0.08, 0.16), box(0.3, -0.18, 0.08, 0.12))
    return union(head, shaft, teeth)


def _fish():
    body = ellipse(-0.12, 0, 0.62, 0.44)
    tail = polygon([(0.38, 0.0), (0.9, 0.42), (0.9, -0.42)][::-1])
    eye = circle(-0.42, 0.1, 0.09)
    return subtract(union(body, tail), eye)


def _ring():
    band = subtract(circle(0, -0.16, 0.68), circle(0, -0.16, 0.44))
    gem = polygon([(0, 0.5), (0.32, 0.72), (0.2, 0.92), (-0.2, 0.92), (-0.32, 0.72)][::-1])
    return union(band, gem)


def _arrow():
    return polygon([(0.9, 0.0), (0.1, 0.8), (0.1, 0.32), (-0.86, 0.32), (-0.86, -0.32),
                    (0.1, -0.32), (0.1, -0.8)])


def _note():
    head1 = rotate(ellipse(0, 0, 0.27, 0.19), 0.45)
    head = translate(head1, -0.5, -0.6)
    head2 = translate(head1, 0.42, -0.44)
    stem1 = box(-0.27, 0.05, 0.06, 0.65)
    stem2 = box(0.65, 0.21, 0.06, 0.65)
    beam = polygon([(-0.33, 0.7), (0.71, 0.86), (0.71, 0.6), (-0.33, 0.44)][::-1])
    return union(head, head2, stem1, stem2, beam)


def _flower():
    petals = union(*[circle(0.48 * math.cos(a), 0.48 * math.sin(a), 0.32)
                     for a in [math.pi / 2 + 2 * math.pi * k / 5 for k in range(5)]])
    centre = circle(0, 0, 0.2)
    return subtract(union(petals, circle(0, 0, 0.4)), annulus(centre, 0.035))


def _cloud():
    return union(circle(-0.45, -0.15, 0.36), circle(0.0, 0.12, 0.48), circle(0.47, -0.1, 0.38),
                 box(0, -0.3, 0.45, 0.21, 0.05))


def _crown():
    top = polygon([(-0.84, 0.62), (-0.42, 0.08), (0.0, 0.72), (0.42, 0.08), (0.84, 0.62),
                   (0.7, -0.42), (-0.7, -0.42)][::-1])
    base = box(0, -0.58, 0.72, 0.14, 0.04)
    gems = union(circle(-0.84, 0.66, 0.12), circle(0.0, 0.76, 0.12), circle(0.84, 0.66, 0.12))
    return union(top, base, gems)


def _anchor():
    eye = annulus(circle(0, 0.7, 0.16), 0.07)
    shaft = box(0, -0.02, 0.08, 0.62)
    bar = box(0, 0.36, 0.42, 0.07, 0.03)
    arc = intersect(annulus(circle(0, -0.15, 0.62), 0.08), box(0, -0.65, 0.9, 0.5))
    flukes = union(polygon([(-0.8, -0.02), (-0.5, -0.28), (-0.76, -0.38)]),
                   polygon([(0.8, -0.02), (0.76, -0.38), (0.5, -0.28)]))
    return union(eye, shaft, bar, arc, flukes)


def _sun():
    core = circle(0, 0, 0.44)
    rays = [rotate(polygon([(0.58, -0.13), (0.93, 0.0), (0.58, 0.13)]), 2 * math.pi * k / 8)
            for k in range(8)]
    return union(core, *rays)


def _cross():
    return union(box(0, 0, 0.28, 0.82, 0.08), box(0, 0, 0.82, 0.28, 0.08))


def _tree():
    crown = union(polygon([(0, 0.88), (0.48, 0.34), (-0.48, 0.34)]),
                  polygon([(0, 0.56), (0.66, -0.16), (-0.66, -0.16)]),
                  polygon([(0, 0.2), (0.82, -0.56), (-0.82, -0.56)]))
    trunk = box(0, -0.68, 0.14, 0.18)
    return union(crown, trunk)


# name, fill colour, shape. Where two fills share a hue they differ in
# brightness, and their outlines never look alike.
ICONS = [
    ("circle", "#e53935", circle(0, 0, 0.8)),
    ("square", "#1e88e5", box(0, 0, 0.74, 0.74, 0.14)),
    ("triangle", "#43a047", grow(polygon([(0, 0.82), (-0.8, -0.64), (0.8, -0.64)][::-1]), 0.06)),
    ("star", "#fdd835", grow(star(0, 0.0, 0.86, 0.37, 5), 0.03)),
    ("heart", "#e91e63", _heart()),
    ("diamond", "#00bcd4", polygon([(0, 0.92), (0.68, 0), (0, -0.92), (-0.68, 0)][::-1])),
    ("crescent", "#ff8f00", _crescent()),
    ("cross", "#f5f5f5", _cross()),
    ("drop", "#81d4fa", _drop()),
    ("leaf", "#9ccc65", _leaf()),
    ("bolt", "#7e57c2", _bolt()),
    ("house", "#8d6e63", _house()),
    ("bell", "#ffb74d", _bell()),
    ("key", "#afb42b", _key()),
    ("fish", "#00897b", _fish()),
    ("ring", "#9c27b0", _ring()),
    ("hexagon", "#3f51b5", regular(0, 0, 0.86, 6, math.pi / 6)),
    ("arrow", "#424242", _arrow()),
    ("note", "#ba68c8", _note()),
    ("flower", "#f48fb1", _flower()),
    ("cloud", "#cfd8dc", _cloud()),
    ("crown", "#bf9000", _crown()),
    ("anchor", "#546e7a", _anchor()),
    ("sun", "#ff5722", _sun()),
    ("tree", "#1b5e20", _tree()),
]


def _darker(rgb, k=0.45):
    return (int(rgb[0] * k), int(rgb[1] * k), int(rgb[2] * k), 255)


def icon_shapes():
    """Each icon's silhouette class in atlas order, for the atlas's description: every icon
    is drawn from a silhouette of its own, named as the icon is."""
    return [name for name, _, _ in ICONS]


def icon_layers():
    """Returns [(name, [(shape, colour), ...]), ...] in atlas order."""
    out = []
    for name, col, shape in ICONS:
        shape = scale(shape, FIT)
        fill = hexcolor(col)
        layers = [(grow(shape, RIM * 0.5), _darker(fill)), (grow(shape, -RIM * 0.5), fill)]
        # A soft light sheen in the upper left keeps flat fills from looking dull.
        sheen = intersect(grow(shape, -RIM * 1.6), circle(-0.55, 0.55, 0.75))
        layers.append((sheen, (255, 255, 255, 60)))
        out.append((name, layers))
    return out


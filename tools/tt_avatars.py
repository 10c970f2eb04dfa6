"""Avatar pictures: friendly faces on round coloured backgrounds. Each one is
a list of (shape, colour) layers painted back to front."""

import math

from tt_raster import (box, circle, ellipse, hexcolor, intersect, polygon, rotate, scale, segment,
                       subtract, union)

INK = (40, 30, 30, 255)
WHITE = (255, 255, 255, 255)
BLUSH = (255, 120, 140, 110)
FIT = 0.95


def _bg(col):
    return (circle(0, 0, 0.97), hexcolor(col))


def _eyes(dx=0.25, y=0.05, r=0.085, col=INK):
    return [(union(circle(-dx, y, r), circle(dx, y, r)), col),
            (union(circle(-dx + r * 0.35, y + r * 0.35, r * 0.35),
                   circle(dx + r * 0.35, y + r * 0.35, r * 0.35)), WHITE)]


def _smile(y=-0.22, w=0.2, t=0.035, col=INK):
    arc = intersect(subtract(circle(0, y + w, w + t), circle(0, y + w, w - t)),
                    box(0, y - 0.2, 0.5, 0.2 + w * 0.2))
    return [(arc, col)]


def _cheeks(dx=0.42, y=-0.12, r=0.09):
    return [(union(circle(-dx, y, r), circle(dx, y, r)), BLUSH)]


def _pair(shape_right):
    """The shape and its mirror image across the vertical axis."""
    return union(shape_right, lambda x, y: shape_right(-x, y))


def _cat():
    fur = hexcolor("#ff9f43")
    ears = _pair(polygon([(0.2, 0.4), (0.62, 0.82), (0.64, 0.25)][::-1]))
    inner = _pair(polygon([(0.32, 0.42), (0.58, 0.7), (0.58, 0.36)][::-1]))
    whiskers = union(*[segment(sx * 0.18, -0.12 + dy, sx * 0.62, -0.08 + dy * 2.2, 0.012)
                       for sx in (-1, 1) for dy in (-0.06, 0.02)])
    return ([_bg("#74b9ff"), (ears, fur), (inner, hexcolor("#ffcccc")),
             (ellipse(0, -0.02, 0.6, 0.52), fur)] + _eyes(0.24, 0.06) +
            [(polygon([(-0.06, -0.06), (0.06, -0.06), (0, -0.13)][::-1]), hexcolor("#e05a78")),
             (whiskers, INK)] + _smile(-0.2, 0.09, 0.025))


def _dog():
    fur = hexcolor("#c8915a")
    ear = hexcolor("#7a4b2a")
    return ([_bg("#55efc4"),
             (_pair(rotate(ellipse(0.52, 0.08, 0.17, 0.36), 0.35, 0.52, 0.08)), ear),
             (ellipse(0, 0.0, 0.5, 0.56), fur), (ellipse(0, -0.24, 0.28, 0.22), hexcolor("#f3dcc0"))]
            + _eyes(0.2, 0.12) + [(ellipse(0, -0.14, 0.09, 0.065), INK),
                                  (ellipse(0, -0.42, 0.07, 0.08), hexcolor("#ff6b81"))] +
            _smile(-0.28, 0.1, 0.022))


def _bear():
    fur = hexcolor("#8d5b3a")
    return ([_bg("#ffeaa7"), (_pair(circle(0.42, 0.48, 0.2)), fur),
             (_pair(circle(0.42, 0.48, 0.1)), hexcolor("#d9a77a")), (circle(0, -0.02, 0.58), fur),
             (ellipse(0, -0.22, 0.26, 0.2), hexcolor("#e6c29b"))] + _eyes(0.22, 0.1) +
            [(ellipse(0, -0.13, 0.09, 0.06), INK)] + _smile(-0.28, 0.08, 0.02))


def _rabbit():
    fur = hexcolor("#f5f5f5")
    ears = _pair(rotate(ellipse(0.2, 0.55, 0.13, 0.36), -0.15, 0.2, 0.3))
    inner = _pair(rotate(ellipse(0.2, 0.58, 0.06, 0.26), -0.15, 0.2, 0.3))
    return ([_bg("#a29bfe"), (ears, fur), (inner, hexcolor("#ffb6c1")),
             (ellipse(0, -0.2, 0.5, 0.46), fur)] + _eyes(0.2, -0.12, 0.075) +
            [(ellipse(0, -0.28, 0.06, 0.045), hexcolor("#ff7f9f"))] + _smile(-0.4, 0.07, 0.02) +
            _cheeks(0.32, -0.3, 0.07))


def _panda():
    black = hexcolor("#2d3436")
    patches = _pair(rotate(ellipse(0.22, 0.04, 0.14, 0.18), -0.5, 0.22, 0.04))
    return ([_bg("#81ecec"), (_pair(circle(0.44, 0.46, 0.18)), black),
             (circle(0, -0.02, 0.58), WHITE), (patches, black)] +
            _eyes(0.22, 0.06, 0.06, WHITE) + [(ellipse(0, -0.16, 0.09, 0.06), black)] +
            _smile(-0.3, 0.08, 0.02))


def _fox():
    orange = hexcolor("#e67e22")
    ears = _pair(polygon([(0.18, 0.42), (0.56, 0.86), (0.64, 0.28)][::-1]))
    face = polygon([(-0.66, 0.32), (0.66, 0.32), (0.0, -0.62)][::-1])
    cheeks = _pair(polygon([(0.0, -0.6), (0.44, 0.0), (0.12, -0.08)][::-1]))
    return ([_bg("#3c6382"), (ears, orange), (_pair(polygon([(0.3, 0.42), (0.53, 0.68),
                                                               (0.56, 0.38)][::-1])), INK),
             (union(face, circle(0, 0.28, 0.44)), orange), (cheeks, WHITE)] +
            _eyes(0.24, 0.14, 0.075) + [(circle(0, -0.56, 0.08), INK)])


def _frog():
    green = hexcolor("#6ab04c")
    eyes_bg = _pair(circle(0.3, 0.34, 0.22))
    return ([_bg("#f6e58d"), (eyes_bg, green), (ellipse(0, -0.08, 0.66, 0.44), green),
             (_pair(circle(0.3, 0.34, 0.14)), WHITE), (_pair(circle(0.3, 0.32, 0.08)), INK)] +
            _smile(-0.26, 0.3, 0.03) + _cheeks(0.44, -0.14, 0.08))


def _owl():
    brown = hexcolor("#8e6e53")
    tufts = _pair(polygon([(0.3, 0.48), (0.58, 0.78), (0.62, 0.32)][::-1]))
    belly = ellipse(0, -0.4, 0.3, 0.26)
    beak = polygon([(-0.08, -0.02), (0.08, -0.02), (0.0, -0.18)][::-1])
    return ([_bg("#fab1a0"), (tufts, brown), (ellipse(0, -0.05, 0.6, 0.62), brown),
             (belly, hexcolor("#d9c2a7")), (_pair(circle(0.24, 0.14, 0.2)), WHITE),
             (_pair(circle(0.24, 0.13, 0.1)), INK), (_pair(circle(0.27, 0.17, 0.035)), WHITE),
             (beak, hexcolor("#f39c12"))])


def _pig():
    pink = hexcolor("#ffb8c6")
    ears = _pair(polygon([(0.26, 0.42), (0.58, 0.7), (0.6, 0.28)][::-1]))
    return ([_bg("#badc58"), (ears, hexcolor("#f78fa7")), (circle(0, -0.02, 0.58), pink)] +
            _eyes(0.24, 0.14, 0.07) +
            [(ellipse(0, -0.16, 0.22, 0.15), hexcolor("#f78fa7")),
             (union(ellipse(-0.08, -0.16, 0.04, 0.06), ellipse(0.08, -0.16, 0.04, 0.06)),
              hexcolor("#b3475f"))] + _smile(-0.42, 0.07, 0.02))


def _mouse():
    grey = hexcolor("#a4b0be")
    return ([_bg("#ff7675"), (_pair(circle(0.46, 0.4, 0.3)), grey),
             (_pair(circle(0.46, 0.4, 0.18)), hexcolor("#ffc0cb")), (ellipse(0, -0.12, 0.46, 0.5),
                                                                     grey)] +
            _eyes(0.18, -0.02, 0.07) + [(circle(0, -0.24, 0.065), hexcolor("#e05a78"))] +
            _smile(-0.38, 0.07, 0.02))


def _penguin():
    black = hexcolor("#2f3542")
    face = union(circle(-0.2, 0.02, 0.3), circle(0.2, 0.02, 0.3), ellipse(0, -0.28, 0.36, 0.3))
    beak = polygon([(-0.12, -0.12), (0.12, -0.12), (0.0, -0.28)][::-1])
    return ([_bg("#70a1ff"), (ellipse(0, 0.0, 0.6, 0.64), black), (face, WHITE)] +
            _eyes(0.19, 0.06, 0.07) + [(beak, hexcolor("#ffa502"))] + _cheeks(0.34, -0.18, 0.07))


def _chick():
    yellow = hexcolor("#fed330")
    tuft = union(ellipse(-0.08, 0.62, 0.07, 0.16), ellipse(0.08, 0.64, 0.07, 0.18))
    beak = polygon([(-0.12, -0.06), (0.12, -0.06), (0.0, -0.22)][::-1])
    return ([_bg("#20bf6b"), (tuft, yellow), (circle(0, -0.04, 0.6), yellow)] +
            _eyes(0.22, 0.1, 0.075) + [(beak, hexcolor("#fa8231"))] + _cheeks(0.38, -0.1, 0.08))


def _lion():
    mane = union(*[circle(0.52 * math.cos(2 * math.pi * k / 12), 0.52 * math.sin(2 * math.pi * k / 12),
                          0.26) for k in range(12)])
    return ([_bg("#48dbfb"), (mane, hexcolor("#b35a1f")), (circle(0, 0, 0.48), hexcolor("#f6b93b")),
             (_pair(circle(0.34, 0.36, 0.1)), hexcolor("#f6b93b"))] + _eyes(0.18, 0.08, 0.065) +
            [(polygon([(-0.08, -0.06), (0.08, -0.06), (0, -0.15)][::-1]), hexcolor("#6f3b17"))] +
            _smile(-0.22, 0.08, 0.02))


def _monkey():
    brown = hexcolor("#7f5539")
    skin = hexcolor("#e6b98a")
    face = union(circle(-0.18, 0.08, 0.24), circle(0.18, 0.08, 0.24), ellipse(0, -0.24, 0.36, 0.26))
    return ([_bg("#ffbe76"), (_pair(circle(0.56, 0.06, 0.18)), brown),
             (_pair(circle(0.56, 0.06, 0.1)), skin), (circle(0, 0.0, 0.54), brown), (face, skin)] +
            _eyes(0.17, 0.08, 0.07) + [(union(circle(-0.05, -0.14, 0.025), circle(0.05, -0.14, 0.025)),
                                        INK)] + _smile(-0.34, 0.12, 0.025))


def _robot():
    metal = hexcolor("#c8d6e5")
    antenna = union(segment(0, 0.45, 0, 0.7, 0.03), circle(0, 0.74, 0.08))
    visor = box(0, 0.08, 0.38, 0.14, 0.12)
    mouth = union(*[box(x, -0.28, 0.045, 0.06) for x in (-0.2, -0.07, 0.07, 0.2)])
    return ([_bg("#ff9ff3"), (antenna, hexcolor("#576574")), (_pair(box(0.56, 0.0, 0.07, 0.16, 0.03)),
                                                              hexcolor("#576574")),
             (box(0, 0.0, 0.5, 0.46, 0.14), metal), (visor, hexcolor("#222f3e")),
             (union(circle(-0.18, 0.08, 0.07), circle(0.18, 0.08, 0.07)), hexcolor("#48dbfb")),
             (mouth, hexcolor("#576574")), (circle(0, 0.74, 0.035), hexcolor("#ff6b6b"))])


def _alien():
    green = hexcolor("#9be15d")
    head = union(ellipse(0, 0.08, 0.5, 0.46), polygon([(-0.44, -0.06), (0.44, -0.06), (0, -0.62)][::-1]))
    eyes = _pair(rotate(ellipse(0.2, 0.02, 0.15, 0.09), -0.5, 0.2, 0.02))
    antennae = _pair(union(segment(0.16, 0.48, 0.3, 0.76, 0.025), circle(0.3, 0.78, 0.06)))
    return ([_bg("#2c3e50"), (antennae, green), (head, green), (eyes, INK),
             (_pair(circle(0.24, 0.05, 0.03)), WHITE)] + _smile(-0.3, 0.06, 0.018))


def _ghost():
    body = union(circle(0, 0.14, 0.48), box(0, -0.22, 0.48, 0.36))
    waves = union(*[circle(x, -0.58, 0.12) for x in (-0.36, 0.0, 0.36)])
    body = subtract(body, waves)
    return ([_bg("#6c5ce7"), (body, hexcolor("#f8f9fa"))] + _eyes(0.17, 0.16, 0.08) +
            [(ellipse(0, -0.1, 0.08, 0.1), INK)] + _cheeks(0.3, 0.0, 0.06))


def _boy():
    skin = hexcolor("#f1c27d")
    hair = hexcolor("#3d2b1f")
    fringe = intersect(circle(0, 0.06, 0.56), box(0, 0.46, 0.6, 0.22))
    cap = subtract(circle(0, 0.08, 0.6), box(0, -0.3, 0.7, 0.35))
    return ([_bg("#feca57"), (_pair(circle(0.52, 0.0, 0.1)), skin), (cap, hair),
             (ellipse(0, -0.04, 0.5, 0.54), skin), (fringe, hair)] + _eyes(0.2, 0.04, 0.065) +
            _smile(-0.24, 0.12, 0.025) + _cheeks(0.32, -0.12, 0.07))


def _girl():
    skin = hexcolor("#e0ac69")
    hair = hexcolor("#a0522d")
    buns = _pair(circle(0.5, 0.36, 0.2))
    fringe = intersect(circle(0, 0.02, 0.54), polygon([(-0.6, 0.6), (0.6, 0.6), (0.6, 0.28),
                                                        (0.1, 0.34), (-0.6, 0.16)][::-1]))
    return ([_bg("#ff6b81"), (buns, hair), (circle(0, 0.06, 0.56), hair),
             (ellipse(0, -0.06, 0.46, 0.5), skin), (fringe, hair),
             (_pair(circle(0.5, 0.36, 0.06)), hexcolor("#ffd32a"))] + _eyes(0.19, 0.0, 0.065) +
            _smile(-0.28, 0.1, 0.025) + _cheeks(0.3, -0.14, 0.07))


def _koala():
    grey = hexcolor("#8395a7")
    return ([_bg("#c7ecee"), (_pair(circle(0.5, 0.34, 0.28)), grey),
             (_pair(circle(0.5, 0.34, 0.16)), hexcolor("#dfe6e9")), (ellipse(0, -0.04, 0.5, 0.48),
                                                                     grey)] +
            _eyes(0.22, 0.08, 0.06) + [(ellipse(0, -0.12, 0.12, 0.16), hexcolor("#2d3436"))] +
            _smile(-0.36, 0.06, 0.018))


def _tiger():
    orange = hexcolor("#f0932b")
    stripes = union(box(0, 0.44, 0.05, 0.14), _pair(rotate(box(0.46, 0.14, 0.14, 0.035), 0.3, 0.46,
                                                              0.14)),
                    _pair(rotate(box(0.46, -0.04, 0.14, 0.035), -0.1, 0.46, -0.04)))
    return ([_bg("#1dd1a1"), (_pair(circle(0.4, 0.44, 0.16)), orange),
             (_pair(circle(0.4, 0.44, 0.08)), WHITE), (circle(0, 0.0, 0.56), orange),
             (stripes, INK), (ellipse(0, -0.24, 0.26, 0.18), WHITE)] + _eyes(0.22, 0.1, 0.065) +
            [(polygon([(-0.08, -0.12), (0.08, -0.12), (0, -0.2)][::-1]), hexcolor("#e05a78"))] +
            _smile(-0.32, 0.07, 0.018))


def _cow():
    white = hexcolor("#f5f6fa")
    horns = _pair(polygon([(0.24, 0.46), (0.5, 0.8), (0.4, 0.4)][::-1]))
    spots = union(circle(-0.32, 0.38, 0.13), circle(0.4, -0.1, 0.09))
    head = ellipse(0, 0.02, 0.5, 0.5)
    return ([_bg("#ff9f1a"), (horns, hexcolor("#dcdde1")),
             (_pair(rotate(ellipse(0.56, 0.2, 0.18, 0.09), 0.3, 0.56, 0.2)), white), (head, white),
             (intersect(spots, head), hexcolor("#2f3640")),
             (ellipse(0, -0.3, 0.32, 0.2), hexcolor("#ffb8b8"))] + _eyes(0.2, 0.1, 0.065) +
            [(union(circle(-0.1, -0.3, 0.04), circle(0.1, -0.3, 0.04)), hexcolor("#a55e6e"))])


AVATARS = [("cat", _cat), ("dog", _dog), ("bear", _bear), ("rabbit", _rabbit), ("panda", _panda),
           ("fox", _fox), ("frog", _frog), ("owl", _owl), ("pig", _pig), ("mouse", _mouse),
           ("penguin", _penguin), ("chick", _chick), ("lion", _lion), ("monkey", _monkey),
           ("robot", _robot), ("alien", _alien), ("ghost", _ghost), ("boy", _boy), ("girl", _girl),
           ("koala", _koala), ("tiger", _tiger), ("cow", _cow)]


def avatar_layers():
    """Returns [(name, [(shape, colour), ...]), ...] in atlas order."""
    out = []
    for name, make in AVATARS:
        layers = [(scale(shape, FIT), col) for shape, col in make()]
        out.append((name, layers))
    return out




"""Board shapes. A shape is a base drawing of whole tiles plus a recipe that
builds each further layer from the one below it.

Coordinates here are half tiles (one unit = 50 hundredths of a tile), so a
layer shifted by half a tile sits on odd coordinates. Within a layer tiles are
always a whole tile apart; a tile of a higher layer always rests on at least
one tile of the layer below, so every layer really covers part of the board.

Recipe letters, each making one new layer from the current top layer:
  P  pyramid: a tile over the middle of every full 2x2 block (half offset in x and y)
  X  brick: a tile over the middle of every horizontal pair (half offset in x)
  Y  brick: a tile over the middle of every vertical pair (half offset in y)
  S  stack: the tiles whose four neighbours are all there, straight on top
  E  edge: the tiles on the outline of the layer, straight on top
  D  duplicate: the whole layer again, straight on top (towers)
A recipe may also hold a drawing (a list of strings) for a hand-made layer;
its '#' cells are placed on the base grid, shifted by the half-tile offset
given with it, and only cells resting on the layer below are kept.
"""

MAX_W, MAX_H = 9, 11  # tiles; keeps boards readable on a phone held upright


def _art(lines, dx=0, dy=0):
    h = len(lines)
    cells = []
    for r, line in enumerate(lines):
        for c, ch in enumerate(line):
            if ch == "#":
                cells.append((2 * c + dx, 2 * (h - 1 - r) + dy))
    return cells


def _order(cells):
    """Top row first, left to right: the order a reader expects in a file."""
    return sorted(set(cells), key=lambda p: (-p[1], p[0]))


def _rests_on(p, below):
    x, y = p
    return any((x + dx, y + dy) in below for dx in (-1, 0, 1) for dy in (-1, 0, 1))


def _step(layer, op):
    s = set(layer)
    if op == "P":
        out = [(x + 1, y + 1) for x, y in s
               if (x + 2, y) in s and (x, y + 2) in s and (x + 2, y + 2) in s]
    elif op == "X":
        out = [(x + 1, y) for x, y in s if (x + 2, y) in s]
    elif op == "Y":
        out = [(x, y + 1) for x, y in s if (x, y + 2) in s]
    elif op == "S":
        out = [(x, y) for x, y in s
               if all(q in s for q in ((x + 2, y), (x - 2, y), (x, y + 2), (x, y - 2)))]
    elif op == "E":
        out = [(x, y) for x, y in s
               if not all(q in s for q in ((x + 2, y), (x - 2, y), (x, y + 2), (x, y - 2)))]
    elif op == "D":
        out = list(s)
    else:
        raise ValueError("unknown layer op " + op)
    return _order(out)


def build_layers(base, recipe):
    layers = [_order(_art(base))]
    for op in recipe:
        if isinstance(op, tuple):
            lines, dx, dy = op
            below = set(layers[-1])
            nxt = _order([p for p in _art(lines, dx, dy) if _rests_on(p, below)])
        else:
            nxt = _step(layers[-1], op)
        if nxt:
            layers.append(nxt)
    return layers


def _fix_triples(layers):
    """Trims tiles from the top until the count is a multiple of three,
    keeping the board symmetric when it was: first tiles on the mirror axis,
    then mirrored pairs."""
    xs = [x for layer in layers for x, _ in layer]
    axis2 = min(xs) + max(xs)  # mirror of x is axis2 - x
    need = sum(len(layer) for layer in layers) % 3
    while need:
        removed = False
        for layer in reversed(layers):
            s = set(layer)
            if need == 1:
                on_axis = [p for p in layer if 2 * p[0] == axis2]
                if on_axis:
                    layer.remove(on_axis[len(on_axis) // 2])
                    need, removed = 0, True
                    break
            else:
                pairs = [p for p in layer if 2 * p[0] < axis2 and (axis2 - p[0], p[1]) in s]
                if pairs:
                    p = pairs[len(pairs) // 2]
                    layer.remove(p)
                    layer.remove((axis2 - p[0], p[1]))
                    need, removed = 0, True
                    break
        if not removed:
            # No symmetric choice left in any layer: drop the last tile on top.
            layers[-1].pop()
            need = (need - 1) % 3
        while layers and not layers[-1]:
            layers.pop()
    return layers


def to_map(layers):
    """The map file object: centred on the origin, one layer per depth step,
    a layer drawn half a tile off the grid carries that offset itself."""
    xs = [x for layer in layers for x, _ in layer]
    ys = [y for layer in layers for _, y in layer]
    cx = (min(xs) + max(xs)) * 25
    cy = (min(ys) + max(ys)) * 25
    out_layers = []
    for k, layer in enumerate(layers):
        ox = 50 if all(x % 2 for x, _ in layer) else 0
        oy = 50 if all(y % 2 for _, y in layer) else 0
        tiles = [[x * 50 - cx - ox, y * 50 - cy - oy, 0] for x, y in layer]
        out_layers.append({"p": [ox, oy, -100 * k], "t": tiles})
    return {"p": [0, 0, 0], "l": out_layers}


# name, base drawing, recipe. Sorted by tile count when written, so the
# level table meets them from small to large.
SHAPES = [
    ("first steps", ["###", "###", "###"], ""),
    ("little step", ["####", "####", "####"], "P"),
    ("little plus", [".##.", "####", "####", ".##."], "PP"),
    ("twin towers", ["##.##", "##.##", "##.##"], "DD"),
    ("gem", ["..#..", ".###.", "#####", ".###.", "..#.."], "PP"),
    ("small heart", [".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."], "P"),
    ("up arrow", ["...#...", "..###..", ".#####.", "#######", "..###..", "..###..", "..###.."], "PY"),
    ("ring", ["#####", "#...#", "#...#", "#...#", "#####"], "XYD"),
    ("letter T", ["#######", "#######", "..###..", "..###..", "..###..", "..###..", "..###.."],
     "PXY"),
    ("house", ["...#...", "..###..", ".#####.", "#######", ".#####.", ".##.##.", ".##.##."],
     "PXP"),
    ("staircase", ["#......", "##.....", "###....", "####...", "#####..", "######.", "#######"],
     "SSS"),
    ("pyramid", ["######", "######", "######", "######", "######", "######"], "PPPP"),
    ("letter H", ["##...##", "##...##", "##...##", "#######", "#######", "##...##", "##...##",
                  "##...##"], "PYS"),
    ("diamond", ["....#....", "...###...", "..#####..", ".#######.", "#########", ".#######.",
                 "..#####..", "...###...", "....#...."], "PPP"),
    ("cross", ["..###..", "..###..", "#######", "#######", "#######", "..###..", "..###..",
               "..###.."], "SPSP"),
    ("butterfly", ["##.....##", "###...###", "####.####", "#########", ".#######.", "..#####..",
                   ".#######.", "####.####", "###...###"], "PP"),
    ("heart", [".###.###.", "#########", "#########", "#########", ".#######.", "..#####..",
               "...###...", "....#...."], "PPP"),
    ("mushroom", ["..#####..", ".#######.", "#########", "#########", "#########", "...###...",
                  "...###...", "..#####.."], "PSPX"),
    ("fish", ["..####..#", ".######.#", "#.#######", "#########", "#########", ".######.#",
              "..####..#"], "PP"),
    ("tree", ["....#....", "...###...", "..#####..", "...###...", "..#####..", ".#######.",
              "..#####..", ".#######.", "#########", "....#....", "...###..."], "PXY"),
    ("towers", ["##.##.##", "##.##.##", "##.##.##", "##.##.##", "########", "########"],
     "DDDE"),
    ("right arrow", [".....#...", ".....##..", ".....###.", "#########", "#########",
                     "#########", ".....###.", ".....##..", ".....#..."], "XPX"),
    ("rocket", ["...#...", "..###..", "..###..", ".#####.", ".#####.", ".#####.", ".#####.",
                "###.###", "###.###", "##...##"], "PYPY"),
    ("hourglass", ["#######", "#######", ".#####.", "..###..", "...#...", "..###..", ".#####.",
                   "#######", "#######"], "PPXD"),
    ("flower", ["...###...", "..#####..", "###.#.###", "#########", "####.####", "#########",
                "###.#.###", "..#####..", "...###..."], "PPS"),
    ("trophy", ["#########", "#########", ".#######.", ".#######.", "..#####..", "...###...",
                "....#....", "...###...", "..#####..", "..#####.."], "PPE"),
    ("cat", ["#.......#", "##.....##", "#########", "#########", "##.###.##", "#########",
             "###...###", "#########", ".#######."], "PPS"),
    ("letter A", ["...###...", "..#####..", ".###.###.", ".##...##.", "#########", "#########",
                  "###...###", "###...###", "###...###"], "PYXD"),
    ("crown", ["#...#...#", "##.###.##", "#########", "#########", "#########", "#########",
               ".#######.", ".#######."], "PPPS"),
    ("fortress", ["#.#.#.#.#", "#########", "#########", "##.###.##", "##.###.##", "#########",
                  "#########", "#########"], "PSPSP"),
    ("big ring", ["..#####..", ".#######.", "###...###", "##.....##", "##.....##", "##.....##",
                  "###...###", ".#######.", "..#####.."], "PDPDX"),
    ("big pyramid", ["#########"] * 10, "PPPP"),
    ("big heart", [".###.###.", "#########", "#########", "#########", "#########", ".#######.",
                   ".#######.", "..#####..", "...###...", "....#...."], "PPPE"),
    ("big diamond", ["....#....", "...###...", "..#####..", ".#######.", "#########",
                     "#########", "#########", ".#######.", "..#####..", "...###...",
                     "....#...."], "PPSPP"),
    ("big butterfly", ["###...###", "####.####", "#########", "#########", ".#######.",
                       "..#####..", ".#######.", "#########", "#########", "####.####",
                       "###...###"], "PPSPS"),
    ("city", ["##.###.##", "##.###.##", "##.###.##", "#########", "#########", "#########",
              "#########", "#########", "#########"], "DPDP"),
    ("big cross", ["...###...", "...###...", "...###...", "#########", "#########", "#########",
                   "#########", "#########", "...###...", "...###...", "...###..."],
     "SPDSPDS"),
    ("castle", ["#.#...#.#", "###...###", "###.#.###", "#########", "#########", "#########",
                "#########", "#########", "####.####", "###...###", "###...###"], "PDPSPDP"),
    ("temple", ["#########"] * 9, "PPPD"),
    ("grand tower", ["..#####..", ".#######.", "#########", "#########", "#########",
                     "#########", "#########", "#########", "#########", ".#######.",
                     "..#####.."], "PDP"),
]


def all_maps():
    """[(name, layers)] with every tile count a multiple of three, sorted by
    size (the first, tiny one stays first for the tutorial)."""
    out = []
    for name, base, recipe in SHAPES:
        assert len(base) <= MAX_H and max(len(r) for r in base) <= MAX_W, name
        layers = _fix_triples(build_layers(base, list(recipe)))
        out.append((name, layers))
    first, rest = out[0], out[1:]
    rest.sort(key=lambda m: sum(len(layer) for layer in m[1]))
    return [first] + rest

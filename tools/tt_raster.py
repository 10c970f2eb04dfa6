"""Small raster toolkit for the content generator: signed-distance shapes,
an anti-aliased painter and a PNG writer, all on the standard library.

Shapes are functions f(x, y) -> signed distance in picture units, negative
inside. Picture coordinates run from -1 to 1 on both axes, y up. Every shape
built here keeps |f| at most the true distance, which lets the painter skip
whole blocks of pixels that are certainly inside or outside.
"""

import math
import struct
import zlib

# ---------------------------------------------------------------- PNG


def write_png(path, width, height, rgba):
    """Writes an 8-bit RGBA PNG. `rgba` is a bytearray of width*height*4."""
    stride = width * 4
    raw = bytearray()
    prev = bytes(stride)
    for y in range(height):
        row = bytes(rgba[y * stride:(y + 1) * stride])
        # "Up" filtering: flat regions and repeated rows compress to nothing.
        up = bytes((row[i] - prev[i]) & 0xFF for i in range(stride))
        raw.append(2)
        raw += up
        prev = row

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def read_png(path):
    """Reads an 8-bit PNG (grey, grey+alpha, RGB or RGBA; not interlaced) as
    (width, height, RGBA bytearray)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, head = 8, bytearray(), None
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, kind, _, _, interlace = head
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(kind)
    if depth != 8 or channels is None or interlace:
        raise ValueError("%s: only 8-bit grey or RGB(A) PNGs without interlace" % path)
    raw = zlib.decompress(bytes(idat))
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind_of_filter = raw[at]
        row = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind_of_filter == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind_of_filter == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind_of_filter == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xFF
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(row)
        prev = row
    out = bytearray(width * height * 4)
    for y, row in enumerate(rows):
        for x in range(width):
            px = row[x * channels:(x + 1) * channels]
            if channels == 1:
                rgba = (px[0], px[0], px[0], 255)
            elif channels == 2:
                rgba = (px[0], px[0], px[0], px[1])
            elif channels == 3:
                rgba = (px[0], px[1], px[2], 255)
            else:
                rgba = px
            out[(y * width + x) * 4:(y * width + x) * 4 + 4] = bytes(rgba)
    return width, height, out


def read_png_size(path):
    with open(path, "rb") as f:
        data = f.read(24)
    return struct.unpack(">II", data[16:24])


# ---------------------------------------------------------------- shapes


def circle(cx, cy, r):
    def f(x, y):
        return math.hypot(x - cx, y - cy) - r
    return f


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)

    def f(x, y):
        return (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * m
    return f


def box(cx, cy, hw, hh, r=0.0):
    """Axis-aligned box of half sizes hw, hh with corner radius r."""
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        out = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return out + min(max(qx, qy), 0.0) - r
    return f


def segment(ax, ay, bx, by, r):
    """Capsule: the segment a-b thickened by r."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy

    def f(x, y):
        px, py = x - ax, y - ay
        t = 0.0 if ll == 0 else max(0.0, min(1.0, (px * dx + py * dy) / ll))
        return math.hypot(px - dx * t, py - dy * t) - r
    return f


def polygon(points):
    """Exact signed distance to a simple polygon (list of (x, y))."""
    pts = list(points)
    n = len(pts)
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]

    def f(x, y):
        d = (x - xs[0]) ** 2 + (y - ys[0]) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            exi, eyi = xs[j] - xs[i], ys[j] - ys[i]
            wx, wy = x - xs[i], y - ys[i]
            ll = exi * exi + eyi * eyi
            t = max(0.0, min(1.0, (wx * exi + wy * eyi) / ll))
            bx, by = wx - exi * t, wy - eyi * t
            dd = bx * bx + by * by
            if dd < d:
                d = dd
            c1 = y >= ys[i]
            c2 = y < ys[j]
            c3 = exi * wy > eyi * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)
    return f


def regular(cx, cy, r, n, rot=0.0):
    return polygon([(cx + r * math.cos(rot + 2 * math.pi * k / n),
                     cy + r * math.sin(rot + 2 * math.pi * k / n)) for k in range(n)])


def star(cx, cy, r_out, r_in, n, rot=math.pi / 2):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = rot + math.pi * k / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def union(*fs):
    def f(x, y):
        return min(g(x, y) for g in fs)
    return f


def intersect(*fs):
    def f(x, y):
        return max(g(x, y) for g in fs)
    return f


def subtract(a, *bs):
    def f(x, y):
        return max([a(x, y)] + [-b(x, y) for b in bs])
    return f


def grow(a, r):
    """Rounds and fattens a shape by r (negative r thins it)."""
    def f(x, y):
        return a(x, y) - r
    return f


def annulus(a, half_width):
    """A band of the given half width along the outline of a."""
    def f(x, y):
        return abs(a(x, y)) - half_width
    return f


def rotate(a, angle, cx=0.0, cy=0.0):
    c, s = math.cos(-angle), math.sin(-angle)

    def f(x, y):
        dx, dy = x - cx, y - cy
        return a(cx + dx * c - dy * s, cy + dx * s + dy * c)
    return f


def translate(a, tx, ty):
    def f(x, y):
        return a(x - tx, y - ty)
    return f


def scale(a, k):
    def f(x, y):
        return a(x / k, y / k) * k
    return f


def mirror_x(a):
    """Makes a left-right symmetric shape from the right half of a."""
    def f(x, y):
        return a(abs(x), y)
    return f


def half_plane(nx, ny, c):
    """Inside where nx*x + ny*y < c (n a unit vector)."""
    def f(x, y):
        return nx * x + ny * y - c
    return f


# ---------------------------------------------------------------- painter


def hexcolor(s, alpha=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), alpha)


class Canvas:
    """Premultiplied float RGBA image that layers are painted onto in order."""

    SUB = 4  # sub-samples per axis for pixels an edge passes through

    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def _to_pic(self, px, py):
        s = self.size
        return (2.0 * px / s - 1.0, 1.0 - 2.0 * py / s)

    def paint(self, shape, color):
        """Paints `shape` in `color` (r, g, b, a 0..255) over what is there."""
        s = self.size
        unit = 2.0 / s  # picture units per pixel
        col = (color[0] / 255.0, color[1] / 255.0, color[2] / 255.0, color[3] / 255.0)
        self._block(shape, col, 0, 0, s, unit)

    def _block(self, shape, col, x0, y0, n, unit):
        cx, cy = self._to_pic(x0 + n / 2.0, y0 + n / 2.0)
        d = shape(cx, cy)
        half_diag = n * unit * 0.7072
        if d > half_diag:
            return
        if d < -half_diag:
            for y in range(y0, min(y0 + n, self.size)):
                for x in range(x0, min(x0 + n, self.size)):
                    self._over(x, y, col, 1.0)
            return
        if n == 1:
            k = self.SUB
            hit = 0
            for j in range(k):
                for i in range(k):
                    sx, sy = self._to_pic(x0 + (i + 0.5) / k, y0 + (j + 0.5) / k)
                    if shape(sx, sy) < 0:
                        hit += 1
            if hit:
                self._over(x0, y0, col, hit / float(k * k))
            return
        h = n // 2
        for oy in (0, h):
            for ox in (0, h):
                if x0 + ox < self.size and y0 + oy < self.size:
                    self._block(shape, col, x0 + ox, y0 + oy, h, unit)

    def _over(self, x, y, col, cover):
        p = self.px[y * self.size + x]
        a = col[3] * cover
        inv = 1.0 - a
        p[0] = col[0] * a + p[0] * inv
        p[1] = col[1] * a + p[1] * inv
        p[2] = col[2] * a + p[2] * inv
        p[3] = a + p[3] * inv

    def blit_into(self, atlas, atlas_w, ox, oy):
        """Copies the canvas (un-premultiplied, 8-bit) into an RGBA bytearray."""
        s = self.size
        for y in range(s):
            base = ((oy + y) * atlas_w + ox) * 4
            row = self.px[y * s:(y + 1) * s]
            for x, p in enumerate(row):
                a = p[3]
                i = base + x * 4
                if a <= 0.0:
                    continue
                atlas[i] = min(255, int(round(p[0] / a * 255)))
                atlas[i + 1] = min(255, int(round(p[1] / a * 255)))
                atlas[i + 2] = min(255, int(round(p[2] / a * 255)))
                atlas[i + 3] = min(255, int(round(a * 255)))


def render_atlas(cells, cell, columns):
    """Paints each cell's layers and packs them row by row into one image.

    `cells` is a list of layer lists [(shape, color), ...]. Returns
    (width, height, rgba bytearray, rects) with rects as (x, y, w, h).
    """
    rows = (len(cells) + columns - 1) // columns
    w, h = columns * cell, rows * cell
    rgba = bytearray(w * h * 4)
    rects = []
    for idx, layers in enumerate(cells):
        cv = Canvas(cell)
        for shape, color in layers:
            cv.paint(shape, color)
        ox, oy = (idx % columns) * cell, (idx // columns) * cell
        cv.blit_into(rgba, w, ox, oy)
        rects.append((ox, oy, cell, cell))
    return w, h, rgba, rects

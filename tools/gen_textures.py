#!/usr/bin/env python3
"""Writes the game's generated textures and cube maps: flat colours, stripes,
gradients and smooth value noise, as PNG files under res/textures/ and
res/cubemaps/.

Deterministic: no clock and no random module; noise comes from an integer
hash of the lattice point and a per-texture seed, so a run on any machine
writes the same pixels. Standard library only. Run from the repository root,
or through tools/gen_content.py, which runs every generator.
"""
import math
import struct
import zlib
from pathlib import Path

TEXTURE_DIR = Path("res/textures")
CUBEMAP_DIR = Path("res/cubemaps")


# --- PNG ---------------------------------------------------------------------

def png_bytes(width, height, channels, rows):
    """rows: one bytes object per image row, top row first (file order)."""
    colour_type = {3: 2, 4: 6}[channels]
    raw = bytearray()
    for row in rows:
        assert len(row) == width * channels
        raw.append(0)  # no filter: small files are not the point here
        raw.extend(row)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


class Image:
    """A width x height picture of RGB or RGBA byte tuples, row 0 at the top."""

    def __init__(self, width, height, channels, fill=None):
        self.width, self.height, self.channels = width, height, channels
        fill = fill if fill is not None else (0,) * channels
        self.px = [list(fill) for _ in range(width * height)]

    def set(self, x, y, colour):
        self.px[y * self.width + x] = list(colour)

    def get(self, x, y):
        return self.px[y * self.width + x]

    def paint(self, fn):
        """fn(x, y) -> colour for every pixel."""
        for y in range(self.height):
            for x in range(self.width):
                self.set(x, y, fn(x, y))

    def blit(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                self.set(ox + x, oy + y, other.get(x, y))

    def encode(self):
        rows = []
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                row.extend(clamp_byte(c) for c in self.get(x, y))
            rows.append(bytes(row))
        return png_bytes(self.width, self.height, self.channels, rows)


def clamp_byte(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


# --- Noise -------------------------------------------------------------------

def hash01(x, y, seed):
    """A well-mixed integer hash of a lattice point, as a float in [0, 1)."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return h / 4294967296.0


def smooth(t):
    return t * t * (3.0 - 2.0 * t)


def value_noise(x, y, period, seed):
    """Smooth noise on a lattice of the given period; wraps at the period so
    the texture tiles under GL_REPEAT."""
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = smooth(x - x0), smooth(y - y0)
    x1, y1 = x0 + 1, y0 + 1
    c00 = hash01(x0 % period, y0 % period, seed)
    c10 = hash01(x1 % period, y0 % period, seed)
    c01 = hash01(x0 % period, y1 % period, seed)
    c11 = hash01(x1 % period, y1 % period, seed)
    top = c00 + (c10 - c00) * fx
    bottom = c01 + (c11 - c01) * fx
    return top + (bottom - top) * fy


def fractal_noise(u, v, cells, seed, octaves=3):
    """u, v in [0, 1); cells: lattice cells across at the first octave."""
    total, weight, amplitude = 0.0, 0.0, 1.0
    for octave in range(octaves):
        period = cells << octave
        total += amplitude * value_noise(u * period, v * period, period, seed + 101 * octave)
        weight += amplitude
        amplitude *= 0.5
    return total / weight


# --- Recipes -----------------------------------------------------------------

def rg_noise(size, cells, seed, reach=1.0):
    """Displacement map: red and green are two independent smooth noises
    centred on 0.5 (no displacement), blue is flat; reach scales how far
    from 0.5 they stray."""
    img = Image(size, size, 3)

    def pixel(x, y):
        u, v = x / size, y / size
        r = 0.5 + (fractal_noise(u, v, cells, seed) - 0.5) * reach
        g = 0.5 + (fractal_noise(u, v, cells, seed + 7919) - 0.5) * reach
        return (r * 255, g * 255, 128)

    img.paint(pixel)
    return img


def grain(size, seed):
    """Film grain: every pixel its own grey, centred on mid grey."""
    img = Image(size, size, 3)

    def pixel(x, y):
        g = 64 + hash01(x, y, seed) * 128
        return (g, g, g)

    img.paint(pixel)
    return img


def scanlines(size, period, dark):
    """Horizontal lines: the first half of each period white, the rest dark."""
    img = Image(size, size, 3)
    img.paint(lambda x, y: (255,) * 3 if (y % period) < period // 2 else (dark,) * 3)
    return img


def diagonal_stripes(size, width):
    """White diagonal bands over transparent black; alpha follows the
    brightness, so a shader may read either."""
    img = Image(size, size, 4)

    def pixel(x, y):
        on = ((x + y) // width) % 2 == 0
        return (255, 255, 255, 255) if on else (0, 0, 0, 0)

    img.paint(pixel)
    return img


def flat(size, colour):
    return Image(size, size, len(colour), colour)


def horizontal_gradient(width, height, stops):
    """stops: (position 0..1, colour) in order; colour varies along x."""
    img = Image(width, height, 3)

    def at(t):
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if t <= p1:
                return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0.0)
        return stops[-1][1]

    for x in range(width):
        c = at(x / (width - 1))
        for y in range(height):
            img.set(x, y, c)
    return img


def two_tone_noise(size, cells, seed, dark, light):
    """Smooth noise between two colours: ground, bark or leaves."""
    img = Image(size, size, 3)
    img.paint(lambda x, y: mix(dark, light, fractal_noise(x / size, y / size, cells, seed)))
    return img


def panel_texture(size, base, line, period, vertical=False):
    """A flat panel crossed by grooves every period pixels: door leaves,
    roller slats (horizontal grooves) and frames."""
    img = Image(size, size, 3)

    def pixel(x, y):
        t = x if vertical else y
        return line if t % period < max(1, period // 8) else base
    img.paint(pixel)
    return img


def grate(size, cell, bar, back, metal):
    """Square holes in a metal plate."""
    img = Image(size, size, 3)
    img.paint(lambda x, y: metal if x % cell < bar or y % cell < bar else back)
    return img


def vertical_gradient(width, height, top, bottom):
    img = Image(width, height, 3)
    img.paint(lambda x, y: mix(top, bottom, y / (height - 1)))
    return img


def ao_border(size, inner, outer):
    """Dark at the rim, light inside: the shade a frame casts."""
    img = Image(size, size, 3)

    def pixel(x, y):
        edge = min(x, y, size - 1 - x, size - 1 - y) / (size / 2)
        return mix(outer, inner, min(1.0, edge * 3))
    img.paint(pixel)
    return img


def tree_bark_and_leaves(size):
    """The tree's one texture: bark in the left quarter, leaves in the rest.
    The tree model maps its trunk and its crown onto these two regions."""
    bark = two_tone_noise(size, 8, 131, (60, 40, 25), (120, 85, 55))
    leaves = two_tone_noise(size, 8, 137, (25, 85, 30), (90, 170, 70))
    img = Image(size, size, 3)
    img.paint(lambda x, y: bark.get(x, y) if x < size // 4 else leaves.get(x, y))
    return img


# --- Cube maps ---------------------------------------------------------------
# A cube map is one image 4 faces wide and 3 high. Cells, by (column, row)
# counted from the image's top-left: "top" (-Y) at (1, 0), the four sides in
# the middle row (-X at 0, +Z at 1, +X at 2, -Z at 3), "bottom" (+Y) at (1, 2).
# The game flips the image when reading it, so these are the cells it maps to
# its faces. The unused corners stay black.

def cross(face, sky, horizon, ground, stars_seed=None):
    img = Image(face * 4, face * 3, 3)

    def side(x, y):
        t = y / (face - 1)  # 0 at the top edge of a side face
        if t < 0.5:
            return mix(sky, horizon, t / 0.5)
        return mix(horizon, ground, (t - 0.5) / 0.5)

    for column in range(4):
        cell = Image(face, face, 3)
        cell.paint(side)
        img.blit(cell, column * face, face)
    img.blit(flat(face, sky), face, 0)
    img.blit(flat(face, ground), face, face * 2)

    if stars_seed is not None:
        # Single bright pixels over the sky half of the top and side cells.
        for (cx, cy) in [(1, 0), (0, 1), (1, 1), (2, 1), (3, 1)]:
            limit = face if cy == 0 else face // 2
            for y in range(limit):
                for x in range(face):
                    if hash01(x + cx * face, y + cy * face, stars_seed) > 0.985:
                        img.set(cx * face + x, cy * face + y, (235, 235, 250))
    return img


# --- Menu: the title and the menu's own pictures --------------------------------

# 5 x 7 glyphs of the letters our title uses; '#' is ink.
TITLE_GLYPHS = {
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
}
TITLE = "HARROWTONE"
LAYER_W, LAYER_H = 768, 192
CELL = 12
LETTER_W = 5 * CELL
GAP = CELL
TITLE_LEFT = (LAYER_W - (len(TITLE) * LETTER_W + (len(TITLE) - 1) * GAP)) // 2
TITLE_TOP = (LAYER_H - 7 * CELL) // 2


def title_letter(index):
    """One letter of the title on a transparent layer of the common size, at
    its own place, so that all layers stacked on one point spell the title."""
    img = Image(LAYER_W, LAYER_H, 4)
    glyph = TITLE_GLYPHS[TITLE[index]]
    left = TITLE_LEFT + index * (LETTER_W + GAP)
    for gy, row in enumerate(glyph):
        for gx, ink in enumerate(row):
            if ink != "#":
                continue
            for y in range(CELL):
                for x in range(CELL):
                    # A darker rim keeps the cells apart at small scales.
                    rim = x == CELL - 1 or y == CELL - 1
                    img.set(left + gx * CELL + x, TITLE_TOP + gy * CELL + y,
                            (200, 200, 215, 255) if rim else (255, 255, 255, 255))
    return img


def title_stroke(index):
    """One of the fifteen decorative strokes around the title: rules above and
    below the letters and short slants beside them, one per layer."""
    img = Image(LAYER_W, LAYER_H, 4)
    right = LAYER_W - TITLE_LEFT
    if index < 5:  # rules above the title, stepping outwards
        y = TITLE_TOP - 10 - index * 6
        inset = index * 40
        for x in range(TITLE_LEFT + inset, right - inset):
            for t in range(2):
                img.set(x, y + t, (255, 255, 255, 200 - index * 30))
    elif index < 10:  # and below it
        k = index - 5
        y = TITLE_TOP + 7 * CELL + 8 + k * 6
        inset = k * 40
        for x in range(TITLE_LEFT + inset, right - inset):
            for t in range(2):
                img.set(x, y + t, (255, 255, 255, 200 - k * 30))
    else:  # slants on both sides
        k = index - 10
        x0 = 6 + k * 4 if k % 2 == 0 else LAYER_W - 10 - k * 4
        for y in range(TITLE_TOP, TITLE_TOP + 7 * CELL):
            x = x0 + (y - TITLE_TOP) // 4
            if 0 <= x < LAYER_W:
                img.set(x, y, (255, 255, 255, 180))
    return img


def title_layer(index):
    return title_letter(index) if index < len(TITLE) else title_stroke(index - len(TITLE))


def vignette(width, height, strength):
    """Black that thickens towards the corners; clear in the middle."""
    def shade(x, y):
        dx = (x + 0.5) / width * 2.0 - 1.0
        dy = (y + 0.5) / height * 2.0 - 1.0
        d = max(0.0, math.sqrt(dx * dx + dy * dy) - 0.55) / (math.sqrt(2.0) - 0.55)
        return (0, 0, 0, 255 * strength * d * d)
    img = Image(width, height, 4)
    img.paint(shade)
    return img


def icon(size, inside):
    """White shape on transparent black: inside(u, v) with u, v in -1..1."""
    def shade(x, y):
        u = (x + 0.5) / size * 2.0 - 1.0
        v = (y + 0.5) / size * 2.0 - 1.0
        return (255, 255, 255, 255) if inside(u, v) else (0, 0, 0, 0)
    img = Image(size, size, 4)
    img.paint(shade)
    return img


def right_triangle(u, v, left=-0.45, right=0.6):
    """A triangle pointing right (+u), its base at left."""
    if u < left or u > right:
        return False
    return abs(v) <= 0.6 * (right - u) / (right - left)


def continue_shape(u, v):
    """Two triangles in a row: go on."""
    return right_triangle(u, v, -0.7, 0.05) or right_triangle(u, v, -0.05, 0.7)


def options_shape(u, v):
    """Three slider rails with their knobs."""
    for row, knob in ((-0.5, -0.3), (0.0, 0.35), (0.5, -0.05)):
        if abs(v - row) < 0.06 and abs(u) < 0.75:
            return True
        if (u - knob) ** 2 + (v - row) ** 2 < 0.15 ** 2:
            return True
    return False


def frame(width, height, border, fill_alpha):
    """A rounded panel: a white border around a dark translucent inside."""
    radius = min(width, height) // 4

    def shade(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        d = math.hypot(x - cx, y - cy)
        if d > radius:
            return (0, 0, 0, 0)
        edge = min(x, y, width - 1 - x, height - 1 - y)
        if d > radius - border or (d == 0 and edge < border):
            return (255, 255, 255, 230)
        return (0, 0, 0, fill_alpha)
    img = Image(width, height, 4)
    img.paint(shade)
    return img


# --- Shapes: white marks on transparent, edges smoothed by distance --------

def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_ring(x, y, cx, cy, r, width):
    return abs(math.hypot(x - cx, y - cy) - r) - width / 2


def sd_segment(x, y, ax, ay, bx, by, width):
    """A stroke of the given width with round caps from a to b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) - width / 2


def sd_box(x, y, cx, cy, hw, hh, radius=0.0):
    """A rectangle of half sizes hw, hh with corners rounded by radius."""
    qx = abs(x - cx) - hw + radius
    qy = abs(y - cy) - hh + radius
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius


def mark(width, height, shape, colour=(255, 255, 255), shadow=None):
    """shape(x, y) -> signed distance (negative inside), sampled at pixel
    centres; alpha falls off over one pixel at the edge. shadow: (dx, dy,
    alpha) of a black copy drawn under the mark."""
    img = Image(width, height, 4)

    def coverage(x, y):
        return max(0.0, min(1.0, 0.5 - shape(x + 0.5, y + 0.5)))

    def pixel(x, y):
        a = coverage(x, y)
        if shadow is None:
            return (colour[0], colour[1], colour[2], 255 * a)
        dx, dy, strength = shadow
        under = coverage(x - dx, y - dy) * strength
        total = a + under * (1 - a)
        if total <= 0:
            return (0, 0, 0, 0)
        return tuple(c * a / total for c in colour) + (255 * total,)

    img.paint(pixel)
    return img


def union(*shapes):
    return lambda x, y: min(shape(x, y) for shape in shapes)


def cut(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


# 5 x 7 letters for the controller glyphs; '#' is ink.
GLYPHS = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "B": ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "W": ["#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"],
    "X": ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    "Y": ["#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "],
    "1": ["  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "2": [" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"],
    "3": ["#### ", "    #", "    #", " ### ", "    #", "    #", "#### "],
}


def sd_glyph(letter, cx, cy, cell):
    """The letter's ink as square cells of the given size centred on cx, cy."""
    rows = GLYPHS[letter]
    boxes = []
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch == "#":
                boxes.append((cx + (i - 2) * cell, cy + (j - 3) * cell))
    half = cell / 2 + 0.01

    def shape(x, y):
        return min(sd_box(x, y, bx, by, half, half) for bx, by in boxes)
    return shape


def countdown_card(digit):
    """The orientation's countdown: a dark digit on a white card."""
    img = Image(64, 64, 3)
    ink = sd_glyph(digit, 32, 32, 7)

    def pixel(x, y):
        a = max(0.0, min(1.0, 0.5 - ink(x + 0.5, y + 0.5)))
        return mix((250, 250, 250), (30, 30, 30), a)
    img.paint(pixel)
    return img


def orientation_slide(k):
    """One of the orientation's seven slides: a 64 x 48 card (4 x 3 units
    on its plane) of its own pale hue with a dark figure of its own."""
    img = Image(64, 48, 3)
    hue = k / 7.0
    paper = tuple(int(200 + 50 * (0.5 + 0.5 * math.cos(2 * math.pi * (hue - c / 3.0)))) for c in range(3))
    ink = (40, 44, 56)
    figures = [
        lambda x, y: sd_circle(x, y, 32, 24, 14),
        lambda x, y: sd_ring(x, y, 32, 24, 13, 5),
        lambda x, y: sd_box(x, y, 32, 24, 16, 11, 3),
        union(lambda x, y: sd_segment(x, y, 18, 10, 46, 38, 6), lambda x, y: sd_segment(x, y, 46, 10, 18, 38, 6)),
        union(lambda x, y: sd_circle(x, y, 22, 24, 9), lambda x, y: sd_circle(x, y, 42, 24, 9)),
        union(*[(lambda i: (lambda x, y: sd_box(x, y, 14 + 12 * i, 30 - 4 * i, 4, 4 + 4 * i)))(i) for i in range(4)]),
        sd_glyph("A", 32, 24, 5),
    ]
    figure = figures[k]

    def pixel(x, y):
        a = max(0.0, min(1.0, 0.5 - figure(x + 0.5, y + 0.5)))
        return mix(paper, ink, a)
    img.paint(pixel)
    return img


def keycap(cx, cy, half, inner):
    """A key outline with its symbol: inner(x, y) draws inside it."""
    outline = lambda x, y: abs(sd_box(x, y, cx, cy, half, half, 5)) - 1.5
    return union(outline, inner)


def pad_button(letter):
    """A round controller button with its letter cut out."""
    return cut(lambda x, y: sd_circle(x, y, 32, 32, 26), sd_glyph(letter, 32, 32, 4))


def stick(letter):
    """A thumbstick seen from above: a ring, a cap and its letter."""
    return union(lambda x, y: sd_ring(x, y, 32, 32, 27, 3),
                 cut(lambda x, y: sd_circle(x, y, 32, 32, 17), sd_glyph(letter, 32, 32, 3)))


def wasd():
    keys = []
    for letter, cx, cy in (("W", 32, 16), ("A", 12, 46), ("S", 32, 46), ("D", 52, 46)):
        keys.append(keycap(cx, cy, 9, sd_glyph(letter, cx, cy, 2)))
    return union(*keys)


def mouse():
    body = lambda x, y: abs(sd_box(x, y, 32, 34, 15, 24, 14)) - 1.75
    split = lambda x, y: sd_segment(x, y, 32, 10, 32, 26, 3)
    across = lambda x, y: sd_segment(x, y, 17, 27, 47, 27, 3)
    return union(body, split, across)


def space_bar():
    """The space bar: a wide key with the bracket printed on it."""
    outline = lambda x, y: abs(sd_box(x, y, 32, 38, 29, 11, 5)) - 1.5
    bracket = union(lambda x, y: sd_segment(x, y, 18, 36, 18, 42, 3),
                    lambda x, y: sd_segment(x, y, 18, 42, 46, 42, 3),
                    lambda x, y: sd_segment(x, y, 46, 42, 46, 36, 3))
    return union(outline, bracket)


def mouse_click():
    """The mouse with its left button pressed in."""
    return union(mouse(), lambda x, y: sd_box(x, y, 25, 19, 5, 6, 2))


def check_mark(size):
    s = size / 160
    return union(lambda x, y: sd_segment(x, y, 38 * s, 84 * s, 68 * s, 114 * s, 18 * s),
                 lambda x, y: sd_segment(x, y, 68 * s, 114 * s, 124 * s, 48 * s, 18 * s))


def cross_mark(size):
    s = size / 160
    return union(lambda x, y: sd_segment(x, y, 46 * s, 46 * s, 114 * s, 114 * s, 18 * s),
                 lambda x, y: sd_segment(x, y, 114 * s, 46 * s, 46 * s, 114 * s, 18 * s))


def circling_arrow(size):
    """Three quarters of a ring ending in an arrow head: go round again."""
    c, r, w = size / 2, size * 0.32, size * 0.08

    def arc(x, y):
        angle = math.atan2(y - c, x - c)
        if angle > -math.pi / 2 and angle < 0:  # the open quarter, top right
            ends = [(c, c - r), (c + r, c)]
            return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - w / 2
        return sd_ring(x, y, c, c, r, w)
    tip = (c + r, c - size * 0.04)
    head = union(lambda x, y: sd_segment(x, y, tip[0] - size * 0.12, tip[1] + size * 0.1, *tip, w),
                 lambda x, y: sd_segment(x, y, tip[0] + size * 0.12, tip[1] + size * 0.1, *tip, w))
    return union(arc, head)


# --- Opening and credits pictures -------------------------------------------

def landscape_band(width, height, colour, ridge, seed, fill_below=True):
    """A layer of the maker's landscape: colour below a ridge line that wanders
    around ridge (a fraction of the height) by value noise; clear above."""
    img = Image(width, height, 4)

    def pixel(x, y):
        top = height * (ridge + 0.18 * (value_noise(x / width * 6, 0.5, 6, seed) - 0.5))
        inside = y >= top if fill_below else abs(y - top) < height * 0.08
        a = max(0.0, min(1.0, (y - top) + 0.5)) if fill_below else (1.0 if inside else 0.0)
        return colour + (255 * a,)

    img.paint(pixel)
    return img


def vertical_gradient_rgba(width, height, top, bottom):
    """vertical_gradient with an opaque alpha channel. A name of its own: a
    second vertical_gradient would replace the first for every texture,
    the doors' included, and their files would no longer be what this
    script makes."""
    img = Image(width, height, 4)
    img.paint(lambda x, y: mix(top, bottom, y / max(1, height - 1)) + (255,))
    return img


def rays(size, count):
    """The burst behind the maker's logo: soft white rays from the centre."""
    c = size / 2

    def pixel(x, y):
        angle = math.atan2(y - c, x - c)
        r = math.hypot(x - c, y - c) / c
        beam = max(0.0, math.cos(angle * count)) ** 4
        fade = max(0.0, 1.0 - r)
        return (255, 255, 255, 255 * beam * fade)

    img = Image(size, size, 4)
    img.paint(pixel)
    return img


def ruled_card(width, height, lines, seed):
    """A card of pale rules standing for lines of text: a wide heading rule,
    then `lines` rules of varying length, centred."""
    img = Image(width, height, 4)
    rules = [(0.12, 0.7, 10)] + [(0.3 + 0.6 * i / max(1, lines), 0.35 + 0.4 * hash01(i, 3, seed), 4)
                                 for i in range(lines)]

    def pixel(x, y):
        for centre, length, thickness in rules:
            if abs(y - centre * height) <= thickness / 2 and abs(x - width / 2) <= length * width / 2:
                return (235, 235, 235, 255)
        return (0, 0, 0, 0)

    img.paint(pixel)
    return img


TEXTURES = {
    # Post-processing and transitions.
    "warp_displace": lambda: rg_noise(256, 4, 11),
    # The in-world prompts push their letters by this map: at full reach the
    # pushes, changing every few pixels, broke the words into specks.
    "displace": lambda: rg_noise(256, 8, 23, 0.35),
    "loading_displace": lambda: rg_noise(128, 4, 37),
    "menu_displace": lambda: rg_noise(128, 4, 41),
    "pause_displace": lambda: rg_noise(128, 2, 53),
    "credits_displace": lambda: rg_noise(128, 4, 67),
    "noisePattern": lambda: grain(256, 79),
    "scanline": lambda: scanlines(16, 4, 40),
    "outline_mask": lambda: diagonal_stripes(64, 8),
    "blank_texture": lambda: flat(4, (255, 255, 255, 255)),
    # A hue sweep, red to violet.
    "rainbow": lambda: horizontal_gradient(256, 16, [
        (0.0, (230, 60, 60)), (0.2, (240, 160, 50)), (0.4, (240, 230, 80)),
        (0.6, (80, 200, 100)), (0.8, (70, 130, 230)), (1.0, (150, 80, 210))]),
    # Widgets and dialogs. The menu button's ring spans 400 pixels: its hit
    # circle has radius 197 at scale 1.
    "toggle_circle": lambda: mark(36, 36, lambda x, y: sd_ring(x, y, 18, 18, 15, 3)),
    "toggle_dot": lambda: mark(36, 36, lambda x, y: sd_circle(x, y, 18, 18, 8)),
    "slider_rail": lambda: mark(1, 2, lambda x, y: -1.0),
    "slider_bar": lambda: mark(16, 32, lambda x, y: sd_box(x, y, 7, 14, 6, 13, 3), shadow=(2, 3, 0.5)),
    "mainmenubutton_fill": lambda: mark(400, 400, lambda x, y: sd_circle(x, y, 200, 200, 190)),
    "mainmenubutton_frame": lambda: mark(400, 400, lambda x, y: sd_ring(x, y, 200, 200, 189, 14)),
    "confirm_icon": lambda: mark(160, 160, check_mark(160)),
    "deny_icon": lambda: mark(160, 160, cross_mark(160)),
    "revisit_icon": lambda: mark(256, 256, circling_arrow(256)),
    # Control prompts: keyboard and mouse, then the controller ("_xbone").
    "back_icon": lambda: mark(64, 64, keycap(32, 32, 26, lambda x, y: min(
        sd_segment(x, y, 18, 32, 46, 32, 4), sd_segment(x, y, 18, 32, 28, 22, 4),
        sd_segment(x, y, 18, 32, 28, 42, 4)))),
    "back_icon_xbone": lambda: mark(64, 64, pad_button("B")),
    "fps_move_icon": lambda: mark(64, 64, wasd()),
    "fps_move_icon_xbone": lambda: mark(64, 64, stick("L")),
    "fps_look_icon": lambda: mark(64, 64, mouse()),
    "fps_look_icon_xbone": lambda: mark(64, 64, stick("R")),
    # The opening: the publisher's mark on white, the maker's landscape
    # layers between two door panels, and the burst behind them.
    "orq_logo": lambda: mark(256, 256, cut(lambda x, y: sd_circle(x, y, 128, 128, 110),
                                           lambda x, y: sd_box(x, y, 128, 128, 40, 40, 12)), colour=(40, 44, 52)),
    "brindle_wick_bg": lambda: vertical_gradient_rgba(512, 256, (120, 170, 220), (250, 214, 150)),
    "brindle_wick_clouds": lambda: landscape_band(512, 256, (255, 255, 255), 0.3, 181, fill_below=False),
    "brindle_wick_mountains": lambda: landscape_band(512, 256, (90, 110, 140), 0.45, 191),
    "brindle_wick_trees": lambda: landscape_band(512, 256, (40, 90, 60), 0.7, 193),
    "brindle_wick_left": lambda: vertical_gradient_rgba(292, 256, (200, 120, 60), (120, 60, 30)),
    "brindle_wick_right": lambda: vertical_gradient_rgba(292, 256, (200, 120, 60), (120, 60, 30)),
    "brindle_wick_title": lambda: mark(400, 80, lambda x, y: sd_box(x, y, 200, 40, 180, 22, 10),
                                      colour=(250, 245, 230)),
    "brindle_wick_burst": lambda: rays(512, 12),
    # The credits' images: cards of rules standing for their texts.
    "credits_title": lambda: ruled_card(512, 128, 1, 211),
    "legal": lambda: ruled_card(512, 256, 8, 223),
    "brindlewick_credits": lambda: ruled_card(512, 256, 6, 227),
    # Tape worlds.
    "tree_texture": lambda: tree_bark_and_leaves(64),
    "forest_ground_texture": lambda: two_tone_noise(128, 4, 149, (70, 95, 40), (130, 150, 70)),
    # The main menu: title layers, the vignette over it, its icons and the
    # options' display-mode frames.
    **{f"letter_{i}": (lambda i=i: title_layer(i)) for i in range(25)},
    "overlay": lambda: vignette(1280, 720, 0.85),
    "play_icon": lambda: icon(128, right_triangle),
    "continue_icon": lambda: icon(128, continue_shape),
    "options_icon": lambda: icon(128, options_shape),
    "resolution_frame": lambda: frame(160, 44, 3, 140),
    "resolution_pick_frame": lambda: frame(340, 330, 4, 160),
}

TEXTURES.update({
    # Doors.
    "interior_door": lambda: panel_texture(64, (180, 176, 165), (120, 116, 108), 16),
    "interior_door_AO": lambda: ao_border(32, (255, 255, 255), (40, 40, 40)),
    "interior_door_spec": lambda: flat(8, (90, 90, 90)),
    "rollupDoor_texture": lambda: panel_texture(64, (150, 155, 160), (70, 72, 78), 8),
    "heavyDoor_frame_texture": lambda: panel_texture(64, (95, 90, 80), (60, 56, 50), 32, True),
    "heavyDoor_door_texture": lambda: panel_texture(64, (130, 110, 80), (80, 66, 48), 16, True),
    "heavyDoor_flap_texture": lambda: flat(8, (110, 96, 72)),
    "heavyDoor_bar_texture": lambda: vertical_gradient(8, 16, (200, 190, 170), (110, 100, 90)),
    "elevator_frame_texture": lambda: panel_texture(64, (120, 124, 130), (80, 84, 90), 32),
    "elevator_frame_gloss": lambda: vertical_gradient(8, 32, (230, 230, 230), (120, 120, 120)),
    "sewerGrateTexture": lambda: grate(64, 16, 4, (20, 20, 22), (120, 118, 110)),
    # Ports on the factories' outsides.
    "portDoor_texture_": lambda: panel_texture(64, (150, 60, 40), (90, 34, 24), 16),
    "rollPortFrame_texture": lambda: panel_texture(64, (70, 74, 80), (40, 42, 46), 32, True),
    "spiral_elevator0_texture": lambda: panel_texture(64, (170, 160, 120), (110, 100, 70), 16, True),
    "factory_square_texture": lambda: panel_texture(64, (196, 178, 140), (120, 104, 80), 16),
    # The plateau's ground.
    "plateau_ground_texture": lambda: two_tone_noise(128, 4, 163, (120, 110, 90), (165, 150, 120)),
})

# Items: the gem's and the lens's pale grains (their colours come from their
# materials) and the lens's displacement of the picture behind it.
TEXTURES.update({
    "gem_texture": lambda: two_tone_noise(64, 4, 211, (190, 200, 195), (255, 255, 255)),
    "lens_texture": lambda: two_tone_noise(64, 2, 223, (215, 225, 235), (255, 255, 255)),
    "lens_displace": lambda: rg_noise(128, 4, 227),
})

def valve_wheel_texture(size=512):
    """The wheel's face: dark steel with a lighter hub and rim."""
    img = Image(size, size, 3)
    c = size / 2

    def pixel(x, y):
        r = math.hypot(x - c, y - c) / c
        if r > 0.9 or r < 0.15:
            return (150, 150, 155)
        return (70 + 10 * hash01(x // 8, y // 8, 307), 72, 78)

    img.paint(pixel)
    return img


def valve_key(fill, edge, size=(48, 96)):
    """One key mark, drawn from the wheel's centre outward: a rounded bar,
    transparent around it."""
    w, h = size
    img = Image(w, h, 4)

    def pixel(x, y):
        inside = 6 <= x < w - 6 and 6 <= y < h - 6
        border = inside and (x < 12 or x >= w - 12 or y < 12 or y >= h - 12)
        if not inside:
            return (0, 0, 0, 0)
        return edge + (255,) if border else fill + (255,)

    img.paint(pixel)
    return img


TEXTURES.update({
    "valveWheel_texture": valve_wheel_texture,
    "valvekey_filled": lambda: valve_key((230, 200, 60), (120, 90, 20)),
    "valvekey_empty": lambda: valve_key((40, 40, 44), (230, 200, 60)),
    "valvekey_mixed": lambda: valve_key((80, 170, 220), (230, 200, 60)),
})

TEXTURES.update({
    # The home room and its fixtures.
    "home_shell_texture": lambda: panel_texture(128, (70, 72, 80), (50, 52, 58), 32),
    "radio_texture": lambda: panel_texture(64, (120, 86, 60), (90, 62, 44), 16, True),
    "lens_holder_texture": lambda: flat(8, (170, 175, 185)),
    "laser_texture": lambda: panel_texture(64, (60, 64, 72), (200, 60, 50), 32),
    "laser_gloss_texture": lambda: flat(8, (200, 200, 200)),
    "lock_closed_texture": lambda: panel_texture(64, (150, 140, 120), (110, 100, 85), 16),
    "lock_open_texture": lambda: panel_texture(64, (140, 160, 120), (95, 120, 85), 16),
    "wallSwitch_texture": lambda: panel_texture(64, (180, 180, 170), (140, 140, 130), 32),
    "bigbutton_base_texture": lambda: panel_texture(64, (200, 200, 195), (150, 150, 145), 16),
    "bigbutton_button_texture": lambda: flat(8, (250, 250, 240)),
    "indicatorLight": lambda: flat(8, (90, 88, 80)),
    "indicatorLight_on": lambda: flat(8, (255, 170, 40)),
    "indicatorLight_on_hex": lambda: flat(8, (60, 255, 90)),
})

TEXTURES.update({
    # The in-world prompts: keyboard and mouse, then the controller ("_xbone").
    "exit_tape_icon": lambda: mark(64, 64, space_bar()),
    "orientation_countdown1": lambda: countdown_card("1"),
    "orientation_countdown2": lambda: countdown_card("2"),
    "orientation_countdown3": lambda: countdown_card("3"),
    "orientation_slide0": lambda: orientation_slide(0),
    "orientation_slide1": lambda: orientation_slide(1),
    "orientation_slide2": lambda: orientation_slide(2),
    "orientation_slide3": lambda: orientation_slide(3),
    "orientation_slide4": lambda: orientation_slide(4),
    "orientation_slide5": lambda: orientation_slide(5),
    "orientation_slide6": lambda: orientation_slide(6),
    "exit_tape_icon_xbone": lambda: mark(64, 64, pad_button("B")),
    "tape_collection_icon": lambda: mark(64, 64, space_bar()),
    "tape_collection_icon_xbone": lambda: mark(64, 64, pad_button("Y")),
    "factory_icon": lambda: mark(64, 64, mouse_click()),
    "factory_icon_xbone": lambda: mark(64, 64, pad_button("A")),
    "inventory_icon": lambda: mark(64, 64, mouse_click()),
    "inventory_icon_xbone": lambda: mark(64, 64, pad_button("A")),
    "between_icon": lambda: mark(64, 64, mouse_click()),
    "between_icon_xbone": lambda: mark(64, 64, pad_button("A")),
    "map_open_icon": lambda: mark(64, 64, keycap(32, 32, 26, sd_glyph("M", 32, 32, 4))),
    "map_open_icon_xbone": lambda: mark(64, 64, pad_button("X")),
})

# Tapes and the deck. Each tape's skin is its own saturated hue (forest
# magenta-pink, then round the colour wheel in tape order), a pale label
# band across its middle and two dark reel windows: mostly hue, so a tape
# is told by its colour wherever it lies. The deck's base is a blue that no
# tape of the first factory wears.
TAPE_SKINS = ["forest", "road", "coast", "arboretum", "field", "stream", "orientation", "train",
              "cave", "mountain", "tundra", "ice", "alpha", "beta", "gamma", "druv"]


def hue_colour(degrees, saturation=0.8, value=0.9):
    h = (degrees % 360.0) / 60.0
    c = value * saturation
    x = c * (1 - abs(h % 2 - 1))
    m = value - c
    r, g, b = [(c, x, 0), (x, c, 0), (0, c, x), (0, x, c), (x, 0, c), (c, 0, x)][int(h) % 6]
    return (clamp_byte((r + m) * 255), clamp_byte((g + m) * 255), clamp_byte((b + m) * 255))


def tape_skin(index):
    base = hue_colour(315.0 + 22.5 * index)
    label = mix(base, (250, 245, 235), 0.6)
    size = 64

    def pixel(x, y):
        for cx in (20, 44):
            if (x - cx) ** 2 + (y - 32) ** 2 < 30:
                return (40, 36, 34)
        if 22 <= y < 28:
            return label
        return base

    img = Image(size, size, 3)
    img.paint(pixel)
    return img


def digits_strip(size):
    """The counter's rollers: ten dark bands with pale marks, one per digit."""
    def pixel(x, y):
        band = y * 10 // size
        mark = abs(x - size // 2) < 4 + band % 3 and (y % (size // 10)) in (2, 3, 4)
        return (225, 220, 205) if mark else (30, 30, 34)

    img = Image(size, size, 3)
    img.paint(pixel)
    return img


def vu_dial(size):
    """A cream dial with a red end, its scale a curve of ticks."""
    def pixel(x, y):
        r = math.hypot(x - size / 2, y - size * 0.9)
        if abs(r - size * 0.55) < 1.5 and y < size * 0.7:
            return (200, 40, 30) if x > size * 0.7 else (40, 36, 30)
        return (235, 225, 190)

    img = Image(size, size, 3)
    img.paint(pixel)
    return img


TEXTURES.update({
    **{f"tape_{name}": (lambda i=i: tape_skin(i)) for i, name in enumerate(TAPE_SKINS)},
    "deck_base_texture": lambda: panel_texture(64, (40, 110, 225), (26, 70, 150), 16),
    "deck_spindle_texture": lambda: flat(8, (200, 200, 205)),
    "deck_tray_texture": lambda: panel_texture(32, (60, 62, 70), (35, 36, 42), 8, True),
    "deck_numbers": lambda: digits_strip(64),
    "vu": lambda: vu_dial(64),
    # The deck's cable: a yellow that nothing else of the first rooms wears.
    "deck_wire_texture": lambda: flat(8, (245, 200, 25)),
})

CUBEMAPS = {
    "unifiedCube": lambda: cross(64, (120, 170, 230), (220, 225, 230), (90, 85, 80)),
    "blurredCube": lambda: cross(64, (160, 185, 215), (200, 200, 205), (120, 115, 110)),
    "nightCube": lambda: cross(64, (10, 14, 40), (40, 50, 90), (15, 15, 20), stars_seed=97),
}


# --- Transport: the bridge, the cable car, the raft, the flag ------------------

def planks(size, seed, dark, light, boards):
    """Boards across the picture, each its own shade of wood grain, with dark
    seams between them."""
    img = Image(size, size, 3)
    board = size // boards

    def pixel(x, y):
        if y % board == 0:
            return mix(dark, (0, 0, 0), 0.4)
        shade = hash01(y // board, 0, seed)
        grain = fractal_noise(x / size, (y % board) / size * 6, 8, seed + y // board)
        return mix(dark, light, 0.35 * shade + 0.65 * grain)

    img.paint(pixel)
    return img


def plank_normals(size, boards):
    """The boards as a tangent-space normal map: the seams slope in."""
    img = Image(size, size, 3)
    board = size // boards

    def pixel(x, y):
        offset = y % board
        tilt = 0.6 if offset == 0 else (-0.6 if offset == board - 1 else 0.0)
        length = (tilt * tilt + 1.0) ** 0.5
        return (128, 128 + 127 * tilt / length, 128 + 127 / length)

    img.paint(pixel)
    return img


def barrel_hoops(size):
    """Staves of wood with two dark iron hoops round them."""
    img = Image(size, size, 3)

    def pixel(x, y):
        v = y / size
        if abs(v - 0.2) < 0.05 or abs(v - 0.8) < 0.05:
            return (50, 48, 46)
        stave = hash01(x * 8 // size, 0, 163)
        return mix((110, 70, 40), (170, 120, 70), 0.5 * stave + 0.5 * fractal_noise(x / size, v, 4, 167))

    img.paint(pixel)
    return img


def flag_stripes(width, height):
    """Our flag: three broad bands, red, cream and blue, with a dark hem at
    the pole."""
    img = Image(width, height, 3)
    bands = [(200, 40, 45), (235, 225, 200), (40, 70, 160)]

    def pixel(x, y):
        if x < width // 16:
            return (40, 36, 32)
        return bands[min(2, y * 3 // height)]

    img.paint(pixel)
    return img


TEXTURES.update({
    "bridge_texture": lambda: panel_texture(64, (150, 140, 120), (70, 64, 56), 16, True),
    "cableCar_texture": lambda: panel_texture(64, (200, 80, 50), (120, 40, 30), 16),
    "raft_texture": lambda: planks(64, 171, (90, 60, 35), (175, 130, 80), 8),
    "raft_texture_nrm": lambda: plank_normals(64, 8),
    "barrel_texture": lambda: barrel_hoops(64),
    "flag_stripes": lambda: flag_stripes(96, 64),
})


def road_texture(size):
    """Asphalt with a pale dash along the middle: x is the road's length (u),
    y its width, so the dash shows the road's slide."""
    img = two_tone_noise(size, 8, 239, (55, 55, 60), (85, 85, 90))
    for y in range(size * 15 // 32, size * 17 // 32):
        for x in range(size // 2):
            img.set(x, y, (225, 220, 190))
    return img


# Tape worlds: the road's asphalt, and a pale ground the worlds tint to
# sand, snow, rock or ice by their objects' colour.
TEXTURES.update({
    "roadTexture": lambda: road_texture(128),
    "world_ground_texture": lambda: two_tone_noise(128, 4, 241, (175, 175, 175), (235, 235, 235)),
})


# --- Water ---------------------------------------------------------------------

def noise_normals(size, cells, seed, strength):
    """A tangent-space normal map of a smooth height noise, tiling: ripples
    for the indoor water's drifting maps."""
    img = Image(size, size, 3)

    def height(x, y):
        return fractal_noise((x % size) / size, (y % size) / size, cells, seed)

    def pixel(x, y):
        dx = (height(x + 1, y) - height(x - 1, y)) * strength
        dy = (height(x, y + 1) - height(x, y - 1)) * strength
        nx, ny, nz = -dx, -dy, 1.0
        length = (nx * nx + ny * ny + nz * nz) ** 0.5
        return tuple(128 + 127 * c / length for c in (nx, ny, nz))

    img.paint(pixel)
    return img


def streaks(size, cells, seed):
    """A displacement map of falling water: red and green mostly vary
    across (u), so the shift runs in vertical streaks, with a little of the
    plain noise so the streaks break up; tiles."""
    img = Image(size, size, 3)

    def pixel(x, y):
        u, v = x / size, y / size
        r = 0.7 * fractal_noise(u, 0.0, cells, seed) + 0.3 * fractal_noise(u, v, cells, seed + 3)
        g = 0.7 * fractal_noise(u, 0.5, cells, seed + 5) + 0.3 * fractal_noise(u, v, cells, seed + 7)
        return (r * 255, g * 255, 128)

    img.paint(pixel)
    return img


def caustic_threads(size, cells, seed):
    """Bright threads where two noises cross their middle, on clear: the
    light gathered on a basin's floor. Alpha follows the brightness."""
    img = Image(size, size, 4)

    def pixel(x, y):
        u, v = x / size, y / size
        a = 1.0 - min(1.0, abs(fractal_noise(u, v, cells, seed) - 0.5) * 8.0)
        b = 1.0 - min(1.0, abs(fractal_noise(u, v, cells, seed + 11) - 0.5) * 8.0)
        t = max(a, b) ** 2
        return (200 + 55 * t, 240 + 15 * t, 255, 255 * t)

    img.paint(pixel)
    return img


def water_colour(size, cells, seed, dark, light):
    """Open water: smooth ripples between two hues. The red channel, which
    the surface shader reads as relief, follows the ripples as well."""
    return two_tone_noise(size, cells, seed, dark, light)


def fog_gradient(width, height):
    """White whose alpha thickens toward the bottom, broken by soft noise,
    to at most a third: the fog boxes' texture. A water volume's fog is
    black and seen through two of its faces, so a thin haze already
    darkens the water; a thick one would hide the room behind it."""
    img = Image(width, height, 4)

    def pixel(x, y):
        t = y / (height - 1)
        n = fractal_noise(x / width, y / height, 4, 251)
        return (255, 255, 255, 255 * min(0.33, 0.33 * t * (0.6 + 0.8 * n)))

    img.paint(pixel)
    return img


TEXTURES.update({
    "interiorWaterNormal": lambda: noise_normals(128, 4, 257, 6.0),
    "interiorWaterNormalFine": lambda: noise_normals(128, 8, 263, 4.0),
    "waterColumn_displace": lambda: rg_noise(128, 4, 269),
    "waterfall_displace": lambda: streaks(128, 8, 271),
    "caustic": lambda: caustic_threads(128, 4, 277),
    "causticDisplace": lambda: rg_noise(128, 4, 281, 0.6),
    # The stream's river is green-teal and its pool a deeper blue, so the
    # two waters tell apart from each other and from the grass.
    "river": lambda: water_colour(128, 8, 283, (30, 105, 100), (90, 170, 150)),
    "waterTexture": lambda: water_colour(128, 8, 293, (30, 70, 150), (90, 140, 215)),
    "fog": lambda: fog_gradient(64, 64),
})


def metaball_mask(width, height, edge):
    """The metaball backdrop's mask: a pale blue band, the same across
    (the band wraps round, so no seam shows), fading out over the given
    fraction of its height at the top and the bottom. It is sampled
    nearest, so it is tall enough for the fade to stay smooth."""
    img = Image(width, height, 4)

    def pixel(x, y):
        t = (y + 0.5) / height
        f = smooth(min(1.0, min(t, 1.0 - t) / edge))
        return (200 * f, 232 * f, 255 * f, 255 * f)
    img.paint(pixel)
    return img


TEXTURES.update({
    "metaballMask": lambda: metaball_mask(8, 256, 0.2),
})



# --- Nature: cloth, vines, birds' worlds ---------------------------------------

def windsock_bands(width, height, bands):
    """The sock's cloth: u runs along the sock from its mouth, v round it,
    so bands across u ring the tube. Orange and white in turn, the mouth's
    band orange, with a faint weave so the folds read."""
    img = Image(width, height, 3)

    def pixel(x, y):
        band = x * bands // width
        base = (235, 110, 30) if band % 2 == 0 else (240, 236, 226)
        weave = 0.92 + 0.08 * hash01(x // 2, y // 2, 331)
        return tuple(c * weave for c in base)

    img.paint(pixel)
    return img


def spider_web(size, spokes, turns):
    """A web spun from the picture's top right corner, where the cloth is
    held: pale threads on clear, about 4 texels thick so that they still
    show when the web is seen small across a room. Spokes fan out over the quarter below and
    left of the corner; the spiral's rings cross them at even steps. Alpha
    follows the thread, so the clear cloth between threads shows nothing."""
    img = Image(size, size, 4)
    cx, cy = size - 1.0, 0.0
    reach = size * 1.35

    def pixel(x, y):
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        a = math.atan2(dy, -dx)  # 0 along the top edge, pi/2 down the right edge
        ink = 0.0
        step = (math.pi / 2) / (spokes - 1)
        nearest = round(a / step) * step
        if r > 2 and abs(a - nearest) * r < 2.2:
            ink = 1.0
        ring = reach / turns
        if r > ring * 0.5 and 0.0 <= a <= math.pi / 2:
            wobble = ring * 0.12 * math.sin(a * spokes * 2)
            d = abs(((r + wobble) % ring) - ring / 2)
            if d > ring / 2 - 1.8:
                ink = max(ink, 0.85)
        return (235, 238, 240, 255 * ink)

    img.paint(pixel)
    return img


def vine_bark(size, seed):
    """The vine's skin: u runs round the tube and v along each section, so
    dark grooves along v and a mottled green between them; tiles in both."""
    img = Image(size, size, 3)

    def pixel(x, y):
        n = fractal_noise(x / size, y / size, 4, seed)
        groove = 0.5 + 0.5 * math.cos(2 * math.pi * 4 * x / size)
        dark, light = (35, 70, 25), (95, 150, 55)
        return mix(dark, light, 0.55 * n + 0.45 * groove)

    img.paint(pixel)
    return img


def leaf_shape(width, height, colour, vein, seed, point=0.9):
    """A leaf on clear: its stalk at the bottom middle, its tip at the top
    middle, widest a third of the way up; a pale midrib and side veins.
    The alpha is 0 or 255, for an alpha-discarding material."""
    img = Image(width, height, 4)
    light = tuple(min(255, c + 45) for c in colour)

    def pixel(x, y):
        u = (x + 0.5) / width * 2 - 1          # -1 .. 1 across
        t = 1 - (y + 0.5) / height             # 0 at the stalk, 1 at the tip
        if t < 0.04 or t > point:
            return (0, 0, 0, 0)
        s = (t - 0.04) / (point - 0.04)
        half = math.sin(math.pi * s ** 0.75) * (1 - 0.3 * s)
        if abs(u) > half * 0.92:
            return (0, 0, 0, 0)
        if abs(u) < 0.035:
            return vein + (255,)
        side = abs(u) / max(half, 1e-6)
        if abs(((s - abs(u) * 0.6) * 7) % 1 - 0.5) < 0.05:
            return mix(colour, vein, 0.5) + (255,)
        n = fractal_noise(x / width, y / height, 4, seed)
        return mix(colour, light, 0.35 * n + 0.25 * (1 - side)) + (255,)

    img.paint(pixel)
    return img


TEXTURES.update({
    "windsock": lambda: windsock_bands(128, 64, 5),
    "spiderweb": lambda: spider_web(256, 7, 7),
    "vine_texture": lambda: vine_bark(64, 337),
    "vine_leaf": lambda: leaf_shape(64, 64, (60, 130, 45), (170, 210, 120), 347),
    # A falling leaf is tinted by its volume's colour, so it is pale; the
    # forest's ground leaf is an autumn one, lit as it lies.
    "leaf": lambda: leaf_shape(32, 32, (235, 232, 220), (200, 195, 180), 349),
    "leafPlane": lambda: leaf_shape(128, 128, (200, 120, 40), (240, 190, 110), 353),
    # The waving leaves' clusters are tinted too: white leaves on clear.
    "blank_leaf": lambda: leaf_scatter(128, 14, 359, (255, 255, 255), 255),
    "grass_texture": lambda: grass_blades(32, 64),
    # The gobo's canopy: dark leaves against the light, half seen through,
    # thick at the top and thinning out downward and to the sides, so the
    # sheet they hang on shows no edge.
    "leaf_gobo": lambda: leaf_scatter(256, 70, 367, (25, 45, 20), 170, canopy=True),
})


def grass_blades(width, height):
    """Up a blade (v 0 at the root, the picture's bottom), dark green to a
    sunlit yellow-green tip, with a paler line down its middle."""
    img = Image(width, height, 3)

    def pixel(x, y):
        t = 1 - y / (height - 1)
        base = mix((30, 75, 25), (150, 200, 80), t)
        if abs(x - width / 2) < width / 10:
            return mix(base, (200, 230, 140), 0.3)
        return base

    img.paint(pixel)
    return img


def leaf_scatter(size, count, seed, colour, alpha, canopy=False):
    """Leaves strewn across clear: count ellipses of random place, turn and
    size (each with a pointed tip), wrapping at the edges so the picture
    tiles. Inside a leaf the colour at the given alpha, 0 elsewhere. A
    canopy does not tile: its leaves crowd the top (the picture's first
    rows) and keep off the other edges, so it fades out toward them."""
    img = Image(size, size, 4, (0, 0, 0, 0))
    leaves = []
    for k in range(count):
        cx, cy = hash01(k, 1, seed) * size, hash01(k, 2, seed) * size
        if canopy:
            cx = size * (0.15 + 0.7 * hash01(k, 1, seed))
            cy = size * 0.55 * hash01(k, 2, seed) ** 2
        a = hash01(k, 3, seed) * math.pi
        length = size * (0.08 + 0.1 * hash01(k, 4, seed))
        leaves.append((cx, cy, math.cos(a), math.sin(a), length, length * 0.45))
    shade = tuple(max(0, c - 30) for c in colour)
    for y in range(size):
        for x in range(size):
            for cx, cy, ca, sa, length, width in leaves:
                dx, dy = x - cx, y - cy
                if not canopy:
                    dx = (dx + size / 2) % size - size / 2
                    dy = (dy + size / 2) % size - size / 2
                u = (dx * ca + dy * sa) / length
                v = (-dx * sa + dy * ca) / width
                if abs(u) < 1 and abs(v) < (1 - u * u) * (1.0 if u < 0 else 1 - 0.5 * u):
                    img.set(x, y, (shade if abs(v) < 0.08 else colour) + (alpha,))
                    break
    return img



# --- Magnets, levers, fields and heads ----------------------------------------

def hazard_plate(size, base, stripe, band):
    """A plate with a band of diagonal warning stripes across its top."""
    img = Image(size, size, 3)

    def pixel(x, y):
        if y < band:
            return stripe if ((x + y) // (size // 8)) % 2 == 0 else (30, 30, 30)
        return base if y % (size // 2) >= 2 else mix(base, (0, 0, 0), 0.4)
    img.paint(pixel)
    return img


def windings(size, dark, light, turns):
    """Copper wire wound round a stator: bright and dark rings of wire."""
    img = Image(size, size, 3)

    def pixel(x, y):
        t = (y * turns / size) % 1.0
        shade = 0.5 + 0.5 * math.cos(2 * math.pi * t)
        grain = 0.1 * hash01(x, y, 389)
        return mix(dark, light, min(1.0, shade * 0.9 + grain))
    img.paint(pixel)
    return img


TEXTURES.update({
    "magnetic_field_base_texture": lambda: panel_texture(64, (70, 80, 96), (40, 46, 56), 16),
    "magnetic_field_stator_texture": lambda: windings(64, (90, 40, 15), (230, 140, 70), 12),
    "magnetic_field_brace_texture": lambda: hazard_plate(32, (150, 150, 155), (230, 190, 30), 8),
    "electroSwitchBase_texture": lambda: hazard_plate(64, (110, 112, 118), (230, 190, 30), 12),
    "electroMagnet_texture": lambda: two_tone_noise(64, 4, 397, (110, 28, 22), (165, 48, 36)),
    "electroMagnet_gloss": lambda: vertical_gradient(8, 32, (235, 235, 235), (90, 90, 90)),
    "magnetBox_texture": lambda: panel_texture(64, (180, 120, 50), (110, 70, 30), 16, True),
    # Skin, warm and a little mottled; the model's shading does the rest.
    "head": lambda: two_tone_noise(64, 4, 401, (205, 150, 120), (236, 184, 150)),
})

# The spiral tower. The sections' models wrap u once round their axis and
# v once down their outline, so columns of panels slide past as a section
# turns; an accent column every quarter makes the turn easy to see.
def tower_plates(size, base, seam, accent, seed, columns=16, rows=6):
    img = Image(size, size, 3)
    cell_w, cell_h = size // columns, size // rows

    def pixel(x, y):
        column = x // cell_w
        if x % cell_w == 0 or y % cell_h == 0:
            return seam
        shade = 0.85 + 0.3 * hash01(column, y // cell_h, seed)
        colour = accent if column % (columns // 4) == 0 else base
        return tuple(c * shade for c in colour)
    img.paint(pixel)
    return img


def tower_gloss(size, seed):
    """Grey: bright on the panels, dull in the seams and in a noisy wear."""
    img = Image(size, size, 3)

    def pixel(x, y):
        wear = fractal_noise(x / size, y / size, 4, seed)
        grey = 60 if x % (size // 16) == 0 else 140 + 100 * wear
        return (grey, grey, grey)
    img.paint(pixel)
    return img


def pulsar_shell(size):
    """Dark rings round the cup with one bright band near its lip."""
    img = Image(size, size, 3)

    def pixel(x, y):
        t = y / size
        if 0.15 < t < 0.25:
            return (150, 220, 255)
        return (70, 78, 96) if (y // 4) % 2 else (52, 58, 74)
    img.paint(pixel)
    return img


TEXTURES.update({
    "spiral_section1_texture": lambda: tower_plates(64, (92, 88, 118), (40, 38, 54), (200, 120, 70), 421),
    "spiral_section2_texture": lambda: tower_plates(64, (84, 96, 112), (36, 42, 50), (120, 190, 220), 431),
    "spiral_section3_texture": lambda: tower_plates(64, (110, 100, 128), (46, 40, 56), (220, 200, 150), 441),
    "spiral_section1_gloss": lambda: tower_gloss(64, 423),
    "spiral_section2_gloss": lambda: tower_gloss(64, 433),
    "spiral_section3_gloss": lambda: tower_gloss(64, 443),
    "spiral_pulsar_texture": lambda: pulsar_shell(32),
})

TEXTURES.update({
    # The elevator shaft's pipes: pale steel with darker bands round them,
    # light enough to stand out of the doorway's black as they pass.
    "pipes_texture": lambda: panel_texture(32, (168, 176, 184), (104, 110, 120), 8, True),
})


# @peg-content
TEXTURES.update({
    # The peg: dark steel ringed with a brighter groove.
    "cog_peg_texture": lambda: panel_texture(64, (120, 120, 128), (200, 190, 150), 16),
    # Brushed steel, near white: the gears' grey material colour gives
    # their shade, so a textured gear looks like the untextured pickups.
    "gearSmall_texture": lambda: two_tone_noise(64, 6, 1931, (205, 205, 210), (255, 255, 255)),
})

# @arm-content
def gear_cap(size):
    """A bolted hub cap: brushed steel with a darker rim and a bright
    boss in the middle."""
    img = Image(size, size, 3)
    c = (size - 1) / 2.0

    def pixel(x, y):
        r = math.hypot(x - c, y - c) / c
        grain = 10 * fractal_noise(x / size, y / size, 8, 2207)
        if r > 0.86:
            return (92 + grain, 94 + grain, 100 + grain)
        if r < 0.3:
            return (224 + grain, 224 + grain, 228 + grain)
        return (168 + grain, 170 + grain, 176 + grain)

    img.paint(pixel)
    return img


TEXTURES.update({
    "gearCap_texture": lambda: gear_cap(64),
})

# @machine-content
# The fifteen cassettes that swirl round the time machine's sphere: a dark
# shell, two reel windows, and a cream label whose stripe takes its own hue
# (24 degrees apart) over a line of handwriting drawn from its own seed, so
# no two look alike.
def machine_cassette(index, size=64):
    stripe = hue_colour(24.0 * index, 0.75, 0.85)
    shell = mix((34, 32, 36), stripe, 0.15)

    def written(x, y):
        if not 12 <= x < 52 or not 15 <= y < 20:
            return False
        return hash01(x // 2, y // 3, 700 + index) < 0.45 - 0.02 * abs(y - 17)

    def pixel(x, y):
        for cx in (22, 42):
            if (x - cx) ** 2 + (y - 35) ** 2 < 26:
                return (18, 16, 18) if (x - cx) ** 2 + (y - 35) ** 2 > 6 else (200, 196, 188)
        if 8 <= x < 56 and 10 <= y < 46:
            if 24 <= y < 29:
                return stripe
            if written(x, y):
                return (40, 44, 70)
            return (236, 228, 206)
        g = 10 * hash01(x // 3, y // 3, 690)
        return (shell[0] + g, shell[1] + g, shell[2] + g)

    img = Image(size, size, 3)
    img.paint(pixel)
    return img


TEXTURES.update({
    f"cassette_texture{chr(ord('A') + i)}": (lambda i=i: machine_cassette(i)) for i in range(15)
})

# @plateau-content

# @props-content

def clock_face(size):
    """A cream dial in a dark rim with twelve hour ticks, the quarters
    longer; the hands are the clock's own black bars."""
    img = Image(size, size, 3)
    c = (size - 1) / 2.0

    def pixel(x, y):
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy) / c
        if r > 0.92:
            return (38, 34, 30)
        angle = math.atan2(dy, dx) % (math.pi / 6)
        near = min(angle, math.pi / 6 - angle) * r * c
        quarter = round(math.atan2(dy, dx) / (math.pi / 6)) % 3 == 0
        if near < (1.6 if quarter else 0.9) and (0.68 if quarter else 0.76) < r < 0.86:
            return (30, 28, 26)
        shade = 8 * (1 - r)
        return (226 + shade, 218 + shade, 196 + shade)

    img.paint(pixel)
    return img


def hazard_frame(size):
    """The airlock's surround: yellow and black stripes on the diagonal,
    scuffed with a little noise."""
    img = Image(size, size, 3)
    band = size // 8

    def pixel(x, y):
        g = 18 * hash01(x // 2, y // 2, 457)
        if ((x + y) // band) % 2 == 0:
            return (214 - g, 172 - g, 38)
        return (34 + g, 32 + g, 30 + g)

    img.paint(pixel)
    return img


def airlock_door(size):
    """The airlock's leaf: blue-grey steel with a seam grid and a red band
    across its middle."""
    img = Image(size, size, 3)
    cell = size // 4

    def pixel(x, y):
        if x % cell == 0 or y % cell == 0:
            return (52, 58, 66)
        if abs(y - size // 2) < size // 16:
            return (170, 48, 40)
        g = 14 * hash01(x // 4, y // 4, 463)
        return (120 + g, 132 + g, 146 + g)

    img.paint(pixel)
    return img


TEXTURES.update({
    "clock_texture": lambda: clock_face(128),
    "airlock_frame_texture": lambda: hazard_frame(64),
    "airlock_door_texture": lambda: airlock_door(64),
})


def main():
    for directory, table in ((TEXTURE_DIR, TEXTURES), (CUBEMAP_DIR, CUBEMAPS)):
        directory.mkdir(parents=True, exist_ok=True)
        for name, make in table.items():
            path = directory / (name + ".png")
            path.write_bytes(make().encode())
            print(f"wrote {path}")


if __name__ == "__main__":
    main()

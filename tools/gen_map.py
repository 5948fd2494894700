#!/usr/bin/env python3
"""Writes the world map res/map.json, the textures of the map and of the
revisit screen and factory picker, and the map's two sounds.

The map: one factory per label FACTORY0..FACTORY4 ("sides" 4, 3, 6, 18, 8),
every room by its name, laid out on a grid by the room name's letter
(column) and digit (row) around the factory's centre, 12 x 9 hundredths of
a map unit each. Each door to another room or to an exterior port is a
doorway on the side of the room that faces it (the room unit square 0..100,
[0, 0] and [100, 100] opposite corners, y 0 the side towards -y); doors to
rooms get a short path piece (map_path_h or map_path_v) reaching out of the
doorway, and every exterior port of the factory a port mark on the outline
on the side of its room, its gradient pointing in. Every factory's doors
are read from tools/gen_rooms.py's room tables.

Deterministic; standard library only (oggenc for the sounds). Run from the
repository root, or through tools/gen_content.py (before the manifest).
"""
import json
import math
import tempfile
from pathlib import Path

from gen_textures import TEXTURE_DIR, Image, mark, sd_box, sd_circle, sd_ring, sd_segment, union

MAP_PATH = Path("res/map.json")

ROOM_SIZE = (12, 9)
COLUMN_STEP = 15
ROW_STEP = 11

# label, sides, rooms in file order: (name, doors); a door is ("room", name,
# door id), ("port", port id) or None (sealed, the outro port 99, the
# first-person portal): only the first two show on the map. Read from
# tools/gen_rooms.py's tables, so the map's doorways are the rooms' doors.

def factory_doors(index):
    from gen_rooms import FACTORY_ROOMS, ROOMS
    rooms = []
    for name in FACTORY_ROOMS[index]:
        doors = []
        for door in ROOMS[name]["doors"]:
            if "destinationRoom" in door:
                doors.append(("room", door["destinationRoom"], door["destinationDoorID"]))
            elif door.get("destinationPort", -1) not in (-1, 99):
                doors.append(("port", door["destinationPort"]))
            else:
                doors.append(None)
        rooms.append((name, doors))
    return rooms


FACTORIES = [(f"FACTORY{index}", sides, lambda index=index: factory_doors(index))
             for index, sides in enumerate([4, 3, 6, 18, 8])]

# Exterior ports: (port id, room, door id it arrives through), as the factory
# files list them.
PORTS = {
    "FACTORY0": [(0, "a3", 0), (1, "b0", 2), (2, "c3", 3)],
    "FACTORY1": [(0, "a0", 0), (1, "b1", 2), (2, "c0", 2)],
    "FACTORY2": [(0, "a0", 0), (1, "a6", 2), (2, "d2", 1)],
    "FACTORY3": [(0, "a2", 0), (1, "c2", 3), (2, "e4", 1)],
    "FACTORY4": [(0, "a0", 0), (1, "b0", 3), (2, "a0", 1), (3, "c0", 2), (4, "b1", 2)],
}

PATH_H = (128, 32)  # map_path_h
PATH_V = (32, 128)  # map_path_v


def grid_cell(name):
    """The letter and the first digit after the factory's underscore."""
    tail = name.split("_")[2]
    return ord(tail[0]) - ord("a"), int(tail[1])


def layout(rooms):
    cells = {name: grid_cell(name) for name, _ in rooms}
    columns = [c for c, _ in cells.values()]
    rows = sorted({r for _, r in cells.values()})
    # Rows close up: only the rows in use take a place.
    row_place = {r: i for i, r in enumerate(rows)}
    mid_column = (min(columns) + max(columns)) / 2
    mid_row = (len(rows) - 1) / 2
    return {name: (round((c - mid_column) * COLUMN_STEP, 2), round((row_place[r] - mid_row) * ROW_STEP, 2))
            for name, (c, r) in cells.items()}


def side_towards(origin, target):
    """The side of a room at origin that faces target: 'left', 'right',
    'down' (y 0) or 'up' (y 100)."""
    dx, dy = target[0] - origin[0], target[1] - origin[1]
    if abs(dx) * ROOM_SIZE[1] >= abs(dy) * ROOM_SIZE[0]:
        return "right" if dx > 0 else "left"
    return "up" if dy > 0 else "down"


def doorway_at(side, fraction):
    along = round(100 * fraction, 2)
    return {"left": ([0, along], math.pi / 2), "right": ([100, along], math.pi / 2),
            "down": ([along, 0], 0.0), "up": ([along, 100], 0.0)}[side]


def path_piece(side, position):
    """A piece whose corner sits so that it leaves the doorway outwards."""
    (w, h), name = (PATH_H, "map_path_h") if side in ("left", "right") else (PATH_V, "map_path_v")
    # The game scales a piece to texture size x 0.01 x 0.165 of the room's
    # unit square; in the file's hundredths that is size x 0.165.
    pw, ph = w * 0.165, h * 0.165
    x, y = position
    corner = {"right": [x, y - ph / 2], "left": [x - pw, y - ph / 2],
              "up": [x - pw / 2, y], "down": [x - pw / 2, y - ph]}[side]
    return {"position": [round(corner[0], 2), round(corner[1], 2)], "name": name}


def inscribed_radius(sides):
    return 50.0 * math.cos(math.pi / sides)


def build_factory(label, sides, rooms):
    places = layout(rooms)
    centre = (0.0, 0.0)
    room_records, ports = [], []
    index = label[-1]
    arrivals = {(f"room_factory{index}_{room}", door): port for port, room, door in PORTS[label]}
    for name, doors in rooms:
        here = places[name]
        sides_used = {}
        placed = []
        for i, door in enumerate(doors):
            if (name, i) in arrivals:
                door = ("port", arrivals[(name, i)])
            elif door is not None and door[0] == "port":
                door = None  # a port leads in through its own arrival door
            if door is None:
                continue
            if door[0] == "room":
                side = side_towards(here, places[door[1]])
            else:
                # Out of the factory: the side away from the centre.
                away = (2 * here[0] - centre[0], 2 * here[1] - centre[1] + 0.001)
                side = side_towards(here, away)
            sides_used.setdefault(side, []).append(door)
            placed.append((door, side))
        doorways, paths = [], []
        seen = {}
        for door, side in placed:
            k = seen.get(side, 0)
            seen[side] = k + 1
            position, angle = doorway_at(side, (k + 1) / (len(sides_used[side]) + 1))
            doorways.append({"position": position, "angle": round(angle, 6)})
            if door[0] == "room":
                paths.append(path_piece(side, position))
            else:
                # The port mark on the outline, out beyond this room.
                distance = math.hypot(*here) or 1.0
                reach = inscribed_radius(sides) * 0.92
                px, py = here[0] / distance * reach, here[1] / distance * reach
                ports.append({"id": door[1], "position": [round(px, 2), round(py, 2)],
                              "orientation": round(math.atan2(-py, -px), 6)})
        room_records.append({"id": name, "position": list(here), "dimensions": list(ROOM_SIZE),
                             "doorways": doorways, "paths": paths})
    ports.sort(key=lambda p: p["id"])
    return {"label": label, "sides": sides, "radius": 1.0, "zoom": 1.0, "offsetAngle": 0.0,
            "roomOutlineWidth": 1.0, "ports": ports, "rooms": room_records}


def world_map():
    return {"factories": [build_factory(label, sides, rooms()) for label, sides, rooms in FACTORIES]}


# --- Textures ----------------------------------------------------------------

def stripes(size, band):
    img = Image(size, size, 4)

    def pixel(x, y):
        return (70, 120, 150, 255) if ((x + y) // band) % 2 == 0 else (40, 72, 96, 255)
    img.paint(pixel)
    return img


def port_gradient(size):
    img = Image(size, size, 4)

    def pixel(x, y):
        t = x / (size - 1)
        edge = min(y, size - 1 - y) / (size / 2)
        return (255, 255, 255, 255 * (1 - t) * min(1.0, 2 * edge))
    img.paint(pixel)
    return img


def path_band(width, height, vertical):
    """A dashed band across the middle, opaque where it shows (the map
    discards alpha at or below one half)."""
    img = Image(width, height, 4)
    length, thick = (height, width) if vertical else (width, height)

    def pixel(x, y):
        along, across = (y, x) if vertical else (x, y)
        inside = abs(across - thick / 2 + 0.5) < thick * 0.3
        dash = (along // 16) % 2 == 0
        if not inside:
            return (0, 0, 0, 0)
        return (235, 235, 235, 255) if dash else (150, 150, 150, 255)
    img.paint(pixel)
    return img


def sd_polygon(corners):
    def shape(x, y):
        inside = False
        d = float("inf")
        n = len(corners)
        for i in range(n):
            ax, ay = corners[i]
            bx, by = corners[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
            d = min(d, sd_segment(x, y, ax, ay, bx, by, 0.0))
        return -d if inside else d
    return shape


def regular(cx, cy, r, n, turn=-math.pi / 2):
    return [(cx + r * math.cos(turn + 2 * math.pi * k / n), cy + r * math.sin(turn + 2 * math.pi * k / n))
            for k in range(n)]


def outline_of(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def spiral(size):
    c = size / 2
    pieces = []
    for k in range(40):
        a0, a1 = k * 0.35, (k + 1) * 0.35
        r0, r1 = 6 + a0 * 5.5, 6 + a1 * 5.5
        pieces.append(lambda x, y, a0=a0, a1=a1, r0=r0, r1=r1: sd_segment(
            x, y, c + r0 * math.cos(a0), c + r0 * math.sin(a0), c + r1 * math.cos(a1), c + r1 * math.sin(a1), 9))
    return union(*pieces)


def factory_shape(index, size, filled):
    c = size / 2
    if index == 0:
        shape = lambda x, y: sd_box(x, y, c, c, size * 0.34, size * 0.34, 6)
    elif index == 1:
        shape = sd_polygon(regular(c, c + size * 0.06, size * 0.42, 3))
    elif index == 2:
        shape = sd_polygon(regular(c, c, size * 0.4, 6, 0.0))
    elif index == 3:
        shape = lambda x, y: sd_circle(x, y, c, c, size * 0.38)
    else:
        return spiral(size)
    return shape if filled else outline_of(shape, 10)


def cassette(width, height, filled):
    body = lambda x, y: sd_box(x, y, width / 2, height / 2, width * 0.44, height * 0.4, 6)
    reels = union(lambda x, y: sd_circle(x, y, width * 0.32, height * 0.45, height * 0.13),
                  lambda x, y: sd_circle(x, y, width * 0.68, height * 0.45, height * 0.13))
    if filled:
        return lambda x, y: max(body(x, y), -reels(x, y))
    return union(outline_of(body, 5), lambda x, y: abs(reels(x, y)) - 2)


def lens(size, filled):
    c = size / 2
    if filled:
        return union(lambda x, y: sd_circle(x, y, c, c, size * 0.3), lambda x, y: sd_ring(x, y, c, c, size * 0.4, 8))
    return lambda x, y: sd_ring(x, y, c, c, size * 0.4, 8)


TEXTURES = {
    "map_stripe": lambda: stripes(64, 8),
    "mapport_gradient": lambda: port_gradient(64),
    "map_path_h": lambda: path_band(*PATH_H, False),
    "map_path_v": lambda: path_band(*PATH_V, True),
    **{f"icon_factory{i}": (lambda i=i: mark(128, 128, factory_shape(i, 128, True))) for i in range(5)},
    "square_icon": lambda: mark(128, 128, factory_shape(0, 128, False)),
    "triangle_icon": lambda: mark(128, 128, factory_shape(1, 128, False)),
    "hex_icon": lambda: mark(128, 128, factory_shape(2, 128, False)),
    "circle_icon": lambda: mark(128, 128, factory_shape(3, 128, False)),
    "vertical_icon": lambda: mark(128, 128, factory_shape(4, 128, False)),
    "tape_found_icon": lambda: mark(96, 64, cassette(96, 64, True)),
    "tape_missing_icon": lambda: mark(96, 64, cassette(96, 64, False), colour=(120, 120, 120)),
    "lens_found_icon": lambda: mark(128, 128, lens(128, True), colour=(150, 220, 255)),
    "lens_missing_icon": lambda: mark(128, 128, lens(128, False), colour=(120, 120, 120)),
}

# (kind, name, file, sections) rows of the manifest (tools/gen_manifest.py).
RESOURCES = [("texture", name, f"res/textures/{name}.png", ["GLOBAL"]) for name in TEXTURES]


# --- Sounds ------------------------------------------------------------------

def map_open():
    from gen_audio import RATE, normalized, silence, mix_into, sweep, pluck, note
    buf = silence(0.6)
    mix_into(buf, 0, sweep(220.0, 660.0, 0.5, 0.6))
    mix_into(buf, int(0.25 * RATE), pluck(note(12), 0.3, seed=61, brightness=0.4), 0.6)
    return normalized(buf, 0.6)


def map_close():
    from gen_audio import RATE, normalized, silence, mix_into, sweep, pluck, note
    buf = silence(0.45)
    mix_into(buf, 0, sweep(600.0, 200.0, 0.4, 0.6))
    mix_into(buf, int(0.05 * RATE), pluck(note(0), 0.3, seed=62, brightness=0.4), 0.5)
    return normalized(buf, 0.6)


SOUNDS = [("ui/map_open", map_open), ("ui/map_close", map_close)]


def main(sounds=True):
    TEXTURE_DIR.mkdir(parents=True, exist_ok=True)
    for name, make in TEXTURES.items():
        path = TEXTURE_DIR / (name + ".png")
        path.write_bytes(make().encode())
        print(f"wrote {path}")
    MAP_PATH.write_text(json.dumps(world_map(), indent=2) + "\n")
    print(f"wrote {MAP_PATH}")
    if sounds:
        from gen_audio import SOUND_DIR, encode
        with tempfile.TemporaryDirectory() as tmp:
            for name, make in SOUNDS:
                encode(make(), SOUND_DIR / (name + ".ogg"), name, tmp)
                print(f"wrote {SOUND_DIR / (name + '.ogg')}")


if __name__ == "__main__":
    main()

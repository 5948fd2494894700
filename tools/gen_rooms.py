#!/usr/bin/env python3
"""Writes the factory rooms' files under res/json/rooms/ and the textures of
their shells (wall_panel, floor_plate, back_plate, back_plate_nrm) under
res/textures/.

Room-local coordinates are the negated outline: an outline with x 0..40
spans local x -40..0 and y 0..30 spans local y -30..0, so doors and objects
stand at negative coordinates and the floor line is y = -maxY. A room stands
at z 30 with its walls reaching to z 25; the scene lights from a light's
position as it stands, so lights are placed in the world, between the
camera (20 in front of the doors) and the back. Outlines are convex and
counter-clockwise in outline space.

Deterministic; standard library only. Run from the repository root, or
through tools/gen_content.py.
"""
import json
from pathlib import Path

from gen_textures import TEXTURE_DIR, Image, fractal_noise, hash01

ROOM_DIR = Path("res/json/rooms")


# --- Textures ----------------------------------------------------------------

def wall_panel(size):
    """Pale grey-green panels, four across, with dark seams and a faint
    mottling."""
    img = Image(size, size, 3)
    cell = size // 4

    def pixel(x, y):
        if x % cell in (0, cell - 1) or y % cell in (0, cell - 1):
            return (58, 66, 64)
        g = fractal_noise(x / size, y / size, 4, 211)
        return (120 + 30 * g, 134 + 30 * g, 128 + 30 * g)

    img.paint(pixel)
    return img


def floor_plate(size):
    """Warm brown tread plate: a diamond grid of raised studs."""
    img = Image(size, size, 3)
    step = size // 8

    def pixel(x, y):
        u, v = x % step, y % step
        stud = abs(u - step // 2) + abs(v - step // 2) < step // 4
        base = 70 + 20 * hash01(x // 2, y // 2, 223)
        return (base + 60, base + 35, base + 10) if stud else (base + 30, base + 15, base)

    img.paint(pixel)
    return img


def back_plate(size):
    """The dark wall behind the room, in broad rough plates."""
    img = Image(size, size, 3)
    cell = size // 2

    def pixel(x, y):
        if x % cell in (0, 1) or y % cell in (0, 1):
            return (22, 24, 28)
        g = fractal_noise(x / size, y / size, 8, 227)
        return (52 + 28 * g, 56 + 28 * g, 64 + 30 * g)

    img.paint(pixel)
    return img


def back_plate_normals(size):
    """A tangent-space normal map of the same plates: seams slope inwards,
    the plates carry a gentle bumpy noise."""
    img = Image(size, size, 3)
    cell = size // 2

    def height(x, y):
        x, y = x % size, y % size
        seam = 0.0 if (x % cell in (0, 1) or y % cell in (0, 1)) else 1.0
        return seam + 0.3 * fractal_noise(x / size, y / size, 8, 229)

    def pixel(x, y):
        dx = height(x + 1, y) - height(x - 1, y)
        dy = height(x, y + 1) - height(x, y - 1)
        nx, ny, nz = -dx, -dy, 2.0
        length = (nx * nx + ny * ny + nz * nz) ** 0.5
        return tuple(128 + 127 * c / length for c in (nx, ny, nz))

    img.paint(pixel)
    return img


TEXTURES = {
    "wall_panel": lambda: wall_panel(128),
    "floor_plate": lambda: floor_plate(128),
    "back_plate": lambda: back_plate(128),
    "back_plate_nrm": lambda: back_plate_normals(128),
}


# --- Rooms -------------------------------------------------------------------

def box(x0, x1, y0, y1):
    """A rectangle, counter-clockwise in outline space."""
    return [{"x": x0, "y": y0}, {"x": x1, "y": y0}, {"x": x1, "y": y1}, {"x": x0, "y": y1}]


def door(door_id, x, y, kind="SWING_LEFT_IN", **keys):
    record = {"type": kind, "id": door_id, "x": x, "y": y}
    record.update(keys)
    return record


def to_room(room, door_id):
    return {"destinationRoom": room, "destinationDoorID": door_id}


def prop(model, position, scale, colour):
    return {"name": "ENTITY3D", "model": model, "position": position, "scale": scale, "color": colour}


def ambient(intensity, colour=(200, 205, 215)):
    return {"type": "AMBIENT_LIGHT", "intensity": intensity, "color": list(colour)}


def point(light_id, position, radius, intensity, colour=(255, 230, 200), **keys):
    light = {"type": "POINT_LIGHT", "id": light_id, "position": position, "radius": radius,
             "intensity": intensity, "color": list(colour)}
    light.update(keys)
    return light


def spot(light_id, position, direction, intensity, colour=(230, 235, 255)):
    return {"type": "SPOT_LIGHT", "id": light_id, "position": position, "direction": direction, "radius": 40,
            "intensity": intensity, "color": list(colour), "innerCutoff": 0.5, "outerCutoff": 0.8}


# The mechanisms face +z in their own space; turned half round they face the
# view from the back wall.
FACING_VIEW = [0, 3.1415927, 0]


def wall_switch(switch_id, position, startUsable=True, **scripts):
    record = {"name": "WALLSWITCH", "id": switch_id, "startUsable": startUsable, "position": position,
              "rotation": FACING_VIEW}
    record.update(scripts)
    return record


def room(nodes, doors, objects, lights, scripts=None, separate_floor=False):
    data = {
        "extrusionDepth": 5.0,
        "music": "MUSIC_INTERIOR",
        "wallTexture": "wall_panel",
        "floorTexture": "floor_plate" if separate_floor else "wall_panel",
        "backTexture": "back_plate",
        "backNormalTexture": "back_plate_nrm",
        "backSpecularPower": 32.0,
        "backSpecularValue": [90, 90, 100],
        "nodes": nodes,
    }
    if scripts:
        data["scripts"] = [{"name": name, "src": src} for name, src in scripts]
    data["doors"] = doors
    data["postprocess"] = {"CSB_contrast": 1.2, "CSB_saturation": 1.1, "CSB_brightness": 1.0, "DOF_spread": 20.0}
    data["objects"] = objects
    data["lights"] = lights
    return data


# Gates (disabled doors, the switch of b0, the lock of c2, the field of c4)
# come with the mechanisms that open them; until then their doors are open.
ROOMS = {
    "room_factory0_a3": room(
        box(0, 40, 0, 30),
        [door(0, -10, -30, "SWING_LEFT_IN", destinationPort=0),
         door(1, -30, -30, "SWING_RIGHT_IN", **to_room("room_factory0_b0", 0))],
        [{"name": "GEAR_PICKUP", "id": 1, "model": "gearSmall", "position": [-17, -23.5, -4]},
         {"name": "TAPE", "id": "forest", "position": [-23, -22, -4]},
         prop("cube", [-20, -30, -2], [3, 2, 3], [120, 110, 90]),
         prop("centeredCube", [-35, -29, -2], [1, 1, 1], [90, 110, 130])],
        [ambient(0.45), point(1, [-20, -8, 22], 40, 1.0, intensityFunc="FLICKER", intensityFuncSpeed=0.2),
         point(2, [-8, -10, 22], 25, 0.6, parentID=1)],
        separate_floor=True),
    "room_factory0_b0": room(
        box(0, 40, 0, 30),
        [door(0, -16, -30, "SWING_LEFT_IN", **to_room("room_factory0_a3", 1)),
         door(1, -24, -30, "SWING_RIGHT_IN", **to_room("room_factory0_c1", 0)),
         door(2, -33, -30, "ROLLUP", destinationPort=1)],
        [wall_switch(1, [-12, -24, -0.4], onScript="lightsOn", offScript="lightsOff"),
         {"name": "TAPE", "id": "coast", "position": [-8, -23, -4]},
         prop("cube", [-27, -30, -2], [2, 3, 2], [110, 100, 80]),
         prop("centeredCube", [-14, -29, -3], [1, 1, 1], [140, 90, 80]),
         prop("domelight", [-8, -0.5, -2.5], [1, 1, 1], [20, 20, 20]),
         prop("domelight", [-14, -0.5, -2.5], [1, 1, 1], [20, 20, 20]),
         prop("domelight", [-32, -0.5, -2.5], [1, 1, 1], [20, 20, 20])],
        [ambient(0.1), point(0, [-20, -6, 20], 45, 1.1, (215, 220, 240)),
         point(1, [-8, -8, 24], 20, 0.0), point(2, [-32, -8, 24], 20, 0.0),
         point(3, [-14, -4, 24], 15, 0.0), point(4, [-26, -4, 24], 15, 0.0),
         spot(0, [-20, -2, 18], [0, -0.6, 0.8], 0.8), spot(1, [-8, -2, 18], [0, -0.6, 0.8], 0.0),
         spot(2, [-32, -2, 18], [0, -0.6, 0.8], 0.0)],
        scripts=[("onLoad", "the way on waits for the lights"), ("lightsOn", "lamps up"), ("lightsOff", "lamps down")],
        separate_floor=True),
    "room_factory0_c1": room(
        box(0, 45, 7.5, 37.5),
        [door(0, -10, -37.5, "SWING_LEFT_IN", **to_room("room_factory0_b0", 1)),
         door(1, -35, -37.5, "SWING_RIGHT_IN", enabledOnStart=False, **to_room("room_factory0_c2", 0))],
        [wall_switch(1, [-24, -30, -0.4], startUsable=False, onScript="switchOnC", offScript="switchOffC"),
         wall_switch(2, [-21, -30, -0.4], startUsable=False, onScript="switchOnB", offScript="switchOffB"),
         wall_switch(3, [-18, -30, -0.4], onScript="switchOnA", offScript="switchOffA"),
         prop("lightbulb", [-22, -8, 2], [1, 1, 1], [200, 190, 150]),
         prop("lightbulb", [-3.5, -8, 2], [1, 1, 1], [200, 190, 150]),
         prop("cube", [-22, -37.5, -2], [2, 1, 2], [100, 100, 110])],
        [ambient(0.45), spot(788135, [-22, -10, 18], [0, -0.6, 0.8], 0.9),
         point(808791, [-22, -20, 22], 30, 0.8), point(272118, [-3.5, -20, 22], 20, 0.6, parentID=808791)],
        scripts=[("onLoad", "centre"), ("switchOnA", "a on"), ("switchOnB", "b on"), ("switchOnC", "c on"),
                 ("switchOffA", "a off"), ("switchOffB", "b off"), ("switchOffC", "c off")]),
    "room_factory0_c2": room(
        box(0, 25, 22.5, 52.5),
        [door(0, -6, -52.5, "SWING_LEFT_IN", **to_room("room_factory0_c1", 1)),
         door(1, -19, -52.5, "SWING_RIGHT_IN", **to_room("room_factory0_c4", 2))],
        [{"name": "TAPE", "id": "road", "position": [-13, -45, -4]},
         {"name": "LOCK", "id": 1, "door": 1, "position": [-23.5, -48, -0.5], "rotation": FACING_VIEW},
         prop("cube", [-12.5, -52.5, -2], [2, 2, 2], [120, 90, 90])],
        [ambient(0.45), point(1, [-12.5, -35, 22], 30, 1.0)],
        scripts=[("onLoad", "centre")]),
    "room_factory0_c3": room(
        box(0, 40, 0, 30),
        [door(0, -6, -30, "HINGE_NONE"),
         door(1, -16, -30, "SWING_LEFT_IN", enterScriptName="onEnterFromFieldRoom",
              **to_room("room_factory0_c4", 0)),
         door(2, -26, -30, "SWING_RIGHT_IN", **to_room("room_factory0_c0_b", 1)),
         door(3, -35, -30, "HEAVY_RIGHT", destinationPort=99)],
        [prop("cube", [-21, -30, -2], [1.5, 2, 1.5], [100, 110, 100]),
         prop("centeredCube", [-11, -20, -0.5], [2, 1.2, 0.2], [60, 70, 80]),
         prop("centeredCube", [-30, -20, -0.5], [2, 1.2, 0.2], [60, 70, 80])],
        [ambient(0.45), point(0, [-8, -10, 22], 25, 0.9), point(1, [-20, -10, 22], 25, 0.9),
         point(2, [-32, -10, 22], 25, 0.9)],
        scripts=[("onEnterFromFieldRoom", "the next door opens")],
        separate_floor=True),
    "room_factory0_c4": room(
        box(0, 58, -7.5, 22.5),
        [door(0, -10, -22.5, "SWING_LEFT_IN", **to_room("room_factory0_c3", 1)),
         door(1, -29, -22.5, "SWING_RIGHT_IN", **to_room("room_factory0_c0_b", 0)),
         door(2, -48, -22.5, "SWING_LEFT_IN", **to_room("room_factory0_c2", 1))],
        [prop("cube", [-38, -22.5, -2], [2, 1, 2], [90, 100, 120]),
         prop("centeredCube", [-20, -10, -0.5], [3, 1.5, 0.2], [80, 80, 100])],
        [ambient(0.45), spot(0, [-15, 5, 18], [0, -0.6, 0.8], 0.8), spot(1, [-43, 5, 18], [0, -0.6, 0.8], 0.8),
         point(0, [-29, -5, 22], 35, 0.9)],
        scripts=[("onLoad", "centre"), ("fieldStart", "field hums"), ("fieldEnd", "field rests")]),
    "room_factory0_c0_b": room(
        box(0, 30, 0, 30),
        [door(0, -8, -30, "SWING_LEFT_IN", **to_room("room_factory0_c4", 1)),
         door(1, -22, -30, "SWING_RIGHT_IN", **to_room("room_factory0_c3", 2))],
        [{"name": "LENS", "id": 1, "position": [-15, -23.5, -2]},
         prop("centeredCube", [-15, -26, -2], [1, 1, 1], [150, 150, 170])],
        [ambient(0.35), point(0, [-15, -12, 22], 30, 1.0)]),
}


# The other four factories' rooms, so far reduced to their doors, lights and
# a few props (their mechanisms, items and tapes arrive with the issues that
# build them; the door layout and order are the content plan's). A row:
# room name, outline width, outline y range, doors as
# (id, hinge kind, destination) with the destination a port number, "FP"
# for the first-person portal, None for a sealed door, or "room#door".
GROWN_ROOMS = [
    # The triangle factory.
    ("room_factory1_a0", 40, (0, 30), [(0, "SWING_LEFT_IN", 0), (1, "SWING_RIGHT_IN", "room_factory1_b1#0")]),
    ("room_factory1_b1", 40, (0, 30), [(0, "SWING_LEFT_IN", "room_factory1_a0#1"),
                                       (1, "SWING_RIGHT_IN", "room_factory1_b2#0"), (2, "SWING_LEFT_IN", 1)]),
    ("room_factory1_b2", 40, (0, 30), [(0, "SWING_LEFT_IN", "room_factory1_b1#1"),
                                       (1, "SWING_RIGHT_IN", "room_factory1_c0#0")]),
    ("room_factory1_c0", 60, (0, 30), [(0, "SWING_LEFT_IN", "room_factory1_b2#1"), (1, "DUCT", "room_factory1_d0_b#0"),
                                       (2, "SWING_RIGHT_IN", 2)]),
    ("room_factory1_d0_b", 30, (0, 30), [(0, "DUCT", "room_factory1_c0#1")]),
    # The hex factory.
    ("room_factory2_a0", 40, (0, 30), [(0, "SWING_LEFT_IN", 0), (1, "SWING_RIGHT_IN", "room_factory2_a2#0")]),
    ("room_factory2_a2", 70, (0, 30), [(0, "SWING_LEFT_IN", "room_factory2_a0#1"),
                                       (1, "SWING_RIGHT_IN", "room_factory2_a6#0"), (2, "HINGE_NONE", None),
                                       (3, "SWING_LEFT_IN", "room_factory2_b3#0"), (4, "HINGE_NONE", None)]),
    ("room_factory2_a6", 45, (0, 30), [(0, "SWING_LEFT_IN", "room_factory2_a2#1"),
                                       (1, "SWING_RIGHT_OUT", "room_factory2_e2_b#1"), (2, "SWING_LEFT_IN", 1)]),
    ("room_factory2_b3", 40, (0, 30), [(0, "SWING_LEFT_IN", "room_factory2_a2#3"),
                                       (1, "SWING_RIGHT_IN", "room_factory2_c3#0")]),
    ("room_factory2_c3", 50, (0, 30), [(0, "SWING_LEFT_IN", "room_factory2_b3#1"),
                                       (1, "SWING_RIGHT_IN", "room_factory2_d2#0"),
                                       (2, "SWING_LEFT_IN", "room_factory2_e2_b#0")]),
    ("room_factory2_d2", 40, (0, 30), [(0, "SWING_LEFT_IN", "room_factory2_c3#1"), (1, "HEAVY_RIGHT", 99)]),
    ("room_factory2_e2_b", 30, (0, 30), [(0, "SWING_LEFT_IN", "room_factory2_c3#2"),
                                         (1, "SWING_LEFT_OUT", "room_factory2_a6#1")]),
    # The cylinder factory.
    ("room_factory3_a2", 40, (0, 30), [(0, "SWING_LEFT_IN", 0), (1, "SWING_RIGHT_IN", "room_factory3_b3#0")]),
    ("room_factory3_b3", 40, (0, 30), [(0, "SWING_LEFT_IN", "room_factory3_a2#1"),
                                       (1, "SWING_RIGHT_IN", "room_factory3_c2#0")]),
    ("room_factory3_c2", 50, (0, 30), [(0, "SWING_LEFT_IN", "room_factory3_b3#1"),
                                       (1, "SWING_RIGHT_IN", "room_factory3_d3#0"), (2, "SEWER", "room_factory3_d2_b#0"),
                                       (3, "ROLLDOWN", 1)]),
    ("room_factory3_d3", 40, (0, 30), [(0, "SWING_LEFT_IN", "room_factory3_c2#1"),
                                       (1, "SWING_RIGHT_IN", "room_factory3_e4#0")]),
    ("room_factory3_e4", 40, (0, 30), [(0, "SWING_LEFT_IN", "room_factory3_d3#1"), (1, "SWING_RIGHT_IN", 99)]),
    ("room_factory3_d2_b", 30, (0, 30), [(0, "SEWER", "room_factory3_c2#2")]),
    # The spiral factory.
    ("room_factory4_a0", 40, (25, 55), [(0, "SWING_LEFT_IN", 0), (1, "SWING_SPLIT", 2),
                                        (2, "SWING_RIGHT_IN", "room_factory4_a1#0")]),
    ("room_factory4_a1", 40, (5, 35), [(0, "SWING_LEFT_IN", "room_factory4_a0#2"),
                                       (1, "SWING_RIGHT_IN", "room_factory4_b0#2"),
                                       (2, "SWING_LEFT_IN", "room_factory4_a2#0")]),
    ("room_factory4_a2", 40, (45, 75), [(0, "SWING_LEFT_IN", "room_factory4_a1#2"),
                                        (1, "ELEVATOR", "room_factory4_b0#0")]),
    ("room_factory4_b0", 40, (0, 30), [(0, "ELEVATOR", "room_factory4_a2#1"),
                                       (1, "SWING_RIGHT_IN", "room_factory4_b1#0"),
                                       (2, "SWING_LEFT_IN", "room_factory4_a1#1"), (3, "SWING_RIGHT_IN", 1)]),
    ("room_factory4_b1", 40, (20, 50), [(0, "SWING_LEFT_IN", "room_factory4_b0#1"),
                                        (1, "SWING_RIGHT_IN", "room_factory4_b2#0"), (2, "SLIDE_SPLIT", 4)]),
    ("room_factory4_b2", 40, (20, 50), [(0, "SWING_LEFT_IN", "room_factory4_b1#1"),
                                        (1, "ELEVATOR", "room_factory4_c0#0")]),
    ("room_factory4_c0", 40, (15, 45), [(0, "ELEVATOR", "room_factory4_b2#1"), (1, "ELEVATOR", "room_factory4_d0#0"),
                                        (2, "HEAVY_LEFT", 3)]),
    ("room_factory4_d0", 40, (0, 30), [(0, "ELEVATOR", "room_factory4_c0#1"), (1, "HEAVY_RIGHT", "FP")]),
]


def grown_room(width, y_range, doors):
    """Doors evenly along the floor, an ambient light, one point light over
    the middle and a crate between the doors."""
    y0, y1 = y_range
    records = []
    for i, (door_id, kind, to) in enumerate(doors):
        x = -width * (i + 1) / (len(doors) + 1)
        keys = {}
        if isinstance(to, int):
            keys["destinationPort"] = to
        elif to == "FP":
            keys["portalToFirstPerson"] = True
        elif to:
            name, target = to.split("#")
            keys.update(to_room(name, int(target)))
        records.append(door(door_id, round(x, 2), -y1, kind, **keys))
    middle = -width / 2
    return room(box(0, width, y0, y1), records,
                [prop("cube", [round(middle + width / (2 * (len(doors) + 1)), 2), -y1, -2], [2, 2, 2], [110, 105, 95])],
                [ambient(0.45), point(0, [middle, -y1 + 20, 22], 35, 1.0)], separate_floor=True)


ROOMS.update({name: grown_room(width, y_range, doors) for name, width, y_range, doors in GROWN_ROOMS})

# The mechanisms already built, after the grown rooms' props; the objects
# the content plan puts before them come with their own issues.
GROWN_OBJECTS = {
    "room_factory1_b2": [
        {"name": "POWER_SPLITTER", "position": [-20, -16, -1.5], "scale": [0.6, 0.6, 0.6], "rotation": FACING_VIEW},
        {"name": "POWER_INDICATOR", "position": [-31, -8, -0.5], "scale": [0.4, 0.4, 0.4], "rotation": FACING_VIEW},
    ],
    "room_factory1_c0": [
        {"name": "COG", "notched": True, "useNotchSound": True, "speed": 1.0, "position": [-15, -14, -4],
         "scale": [0.03, 0.03, 0.03]},
        {"name": "INTERACTIVE_COG", "id": 11, "model": "gearLarge", "selfPowered": True, "speed": 1.0,
         "position": [-40, -15, -3], "scale": [0.03, 0.03, 0.03]},
        {"name": "INTERACTIVE_COG", "id": 12, "model": "gearSmall", "position": [-36.2, -15, -3],
         "scale": [0.03, 0.03, 0.03]},
    ],
}
for _name, _objects in GROWN_OBJECTS.items():
    ROOMS[_name]["objects"].extend(_objects)


def big_button(button_id, position, **scripts):
    record = {"name": "BIGBUTTON", "id": button_id, "position": position, "rotation": FACING_VIEW}
    record.update(scripts)
    return record


# Objects that code finds by their index (a wire's ends), so they come
# before the grown rooms' props, at the content plan's indices; with the
# scripts their switches name.
GROWN_FIRST = {
    # The display's switch (the room's only one) and the display it drives.
    "room_factory1_b1": ([wall_switch(1, [-12, -20, -0.4], onScript="displayOn", offScript="displayOff"),
                          {"name": "OUTDOOR_DISPLAY", "position": [-26, -14, -1.0], "scale": [4, 4, 4],
                           "rotation": FACING_VIEW}],
                         [("displayOn", "the display flickers"), ("displayOff", "the display goes dark")]),
    "room_factory2_b3": ([wall_switch(1, [-8, -18, -0.4], onScript="hexOn", offScript="hexOff"),
                          {"name": "HEX_INDICATOR", "id": 99, "position": [-20, -8, -0.5], "rotation": FACING_VIEW},
                          {"name": "LOCK", "id": 25, "door": 1, "position": [-32, -18, -0.5],
                           "rotation": FACING_VIEW}],
                         [("hexOn", "hex lock on"), ("hexOff", "hex lock off")]),
    # Button, wire, slide, vine, debris, switch and blast door: the press
    # runs power to the slide; the blast door stands shut in front of door 2
    # until the switch opens it.
    "room_factory2_c3": ([big_button(1, [-5, -16, -0.6]),
                          {"name": "WIRE", "sourceIndex": 0, "destinationIndex": 2, "start": [-5, -16, -1.2],
                           "end": [-20, -8, -1.0], "length": 18.0, "connectionLength": 1.0, "thickness": 0.6,
                           "gravity": 0.02},
                          {"name": "GROWSLIDE", "length": 20.0, "startProgress": 0.05, "position": [-20, -8, -1.0]},
                          {"name": "VINE", "id": 1, "position": [-35, -30, -1.0]},
                          prop("c3_debris", [-45, -30, -2], [1, 1, 1], [120, 110, 95]),
                          wall_switch(1, [-31, -18, -0.4], startUsable=False, onScript="c3On", offScript="c3Off"),
                          {"name": "BLAST_DOOR", "id": 1, "state": False, "dimensionX": 8.0, "dimensionY": 12.0,
                           "position": [-37.5, -30, -1.5], "color": [150, 150, 160]}],
                         [("c3On", "the blast door opens"), ("c3Off", "the blast door shuts")]),
    "room_factory3_a2": ([big_button(1, [-6, -16, -0.6], onScript="cyl")], [("cyl", "cylinder lock 1")]),
    "room_factory3_c2": ([big_button(1, [-5, -14, -0.6], onScript="cyl"),
                          *[{"name": "CYLINDER_INDICATOR", "id": k, "position": [-16 - 4 * k, -6, -0.5],
                             "rotation": FACING_VIEW} for k in range(5)]],
                         [("cyl", "cylinder lock 3")]),
    "room_factory3_e4": ([big_button(1, [-6, -16, -0.6], onScript="cyl")], [("cyl", "cylinder lock 5")]),
    "room_factory3_b3": ([wall_switch(1, [-8, -18, -0.4], onScript="cylOn", offScript="cylOff")],
                         [("cylOn", "cylinder lock 2 on"), ("cylOff", "cylinder lock 2 off")]),
    # Three wheels in a row: the first has turned off true and must come
    # back within 45 degrees for its key to meet the second's; the third
    # carries only a mixed key and follows the second.
    "room_factory3_d3": ([wall_switch(1, [-6, -18, -0.4], onScript="cylOn", offScript="cylOff"),
                          {"name": "VALVE_WHEEL", "uniqueID": 31, "position": [-26, -15, -1.0],
                           "rotation": [0, 0, 2.0], "scale": [2, 2, 2],
                           "keyedAngles": [{"angle": 3.1415927, "key": 0}]},
                          {"name": "VALVE_WHEEL", "uniqueID": 32, "position": [-20, -15, -1.0],
                           "scale": [2, 2, 2], "keyedAngles": [{"angle": 0.0, "key": 0}]},
                          {"name": "VALVE_WHEEL", "uniqueID": 33, "parentIDs": [32], "position": [-14, -15, -1.0],
                           "scale": [2, 2, 2], "keyedAngles": [{"angle": 1.5707963, "key": 2}]},
                          {"name": "VALVE_PUZZLE_CONTROLLER", "id": 2, "ids": [31, 32, 33]},
                          {"name": "WATERVOLUME", "position": [-32.0, -30.0, -4.0], "dimension": [10.0, 6.0, 6.0],
                           "startFilledAmount": 1.0},
                          {"name": "DRAIN", "state": False, "position": [-32.0, -29.5, -1.0]}],
                         [("cylOn", "cylinder lock 4 on"), ("cylOff", "cylinder lock 4 off")]),
}
for _name, (_objects, _scripts) in GROWN_FIRST.items():
    ROOMS[_name]["objects"][:0] = _objects
    ROOMS[_name]["scripts"] = [{"name": name, "src": src} for name, src in _scripts]

# A rope hanging from the ceiling of the triangle factory's first room, free
# at its foot so it sways.
ROOMS["room_factory1_a0"]["objects"].append(
    {"name": "ROPE", "start": [-30, 0, -3], "end": [-30, -12, -3], "length": 12.0, "connectionLength": 0.5,
     "thickness": 0.3, "startAnchor": True, "endAnchor": False, "gravityMagnitude": 0.2, "swayMagnitude": 0.002,
     "swayTurnSpeed": 1.0, "color": [90, 70, 50]})


# The cylinder factory's basin room: its water volume at x -35 (the only
# one) and the raft that rides on it.
ROOMS["room_factory3_c2"]["objects"] += [
    {"name": "WATERVOLUME", "position": [-35.0, -30.0, -4.0], "dimension": [20.0, 6.0, 8.0]},
    {"name": "RAFT", "bobAmount": 0.5, "bobSpeed": 0.5, "position": [-35.0, -26.0, -4.0]},
    # The five cylinder flags drain the basin through its two drains.
    {"name": "VALVE_PUZZLE_CONTROLLER", "id": 7},
    {"name": "DRAIN", "state": False, "position": [-41.0, -29.5, -1.0]},
    {"name": "DRAIN", "state": False, "position": [-29.0, -29.5, -1.0]},
]

# The loop each room plays (res/audio/sound/ambient/): the first two rooms
# share one, so walking between them keeps it playing; c0_b is silent.
AMBIENTS = {
    "room_factory0_a3": "hum",
    "room_factory0_b0": "hum",
    "room_factory0_c1": "drip",
    "room_factory0_c2": "draft",
    "room_factory0_c3": "drip",
    "room_factory0_c4": "draft",
}


def with_ambient(name, data):
    if name not in AMBIENTS:
        return data
    out = {}
    for key, value in data.items():
        out[key] = value
        if key == "music":
            out["ambient"] = AMBIENTS[name]
    return out


def main():
    TEXTURE_DIR.mkdir(parents=True, exist_ok=True)
    for name, make in TEXTURES.items():
        path = TEXTURE_DIR / (name + ".png")
        path.write_bytes(make().encode())
        print(f"wrote {path}")
    ROOM_DIR.mkdir(parents=True, exist_ok=True)
    for name, data in ROOMS.items():
        path = ROOM_DIR / (name + ".json")
        path.write_text(json.dumps(with_ambient(name, data), indent=2) + "\n")
        print(f"wrote {path}")


if __name__ == "__main__":
    main()

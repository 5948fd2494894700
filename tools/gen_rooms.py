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
#
# One record per room: outline, doors, objects in index order, lights,
# scripts, music and ambience. Objects that code or a wire finds by index
# come first, at the indices the rooms' mechanisms count on; props follow.
#
# A gate lands with the mechanism that opens it: where that mechanism is a
# kind the game does not build yet (it loads as a plain entity), the gate
# ships open, and an object the gate would have been keeps its index as a
# prop of its model, so the wires and the objects after it stay put.

def box(x0, x1, y0, y1):
    """A rectangle, counter-clockwise in outline space."""
    return [{"x": x0, "y": y0}, {"x": x1, "y": y0}, {"x": x1, "y": y1}, {"x": x0, "y": y1}]


def door(door_id, x, y, kind="SWING_LEFT_IN", to=None, off=False, **keys):
    """A door on the floor line. to: a port number, "FP" for the
    first-person portal, "room#door", or None for a sealed door."""
    record = {"type": kind, "id": door_id, "x": x, "y": y}
    if off:
        record["enabledOnStart"] = False
    record.update(keys)
    if isinstance(to, int):
        record["destinationPort"] = to
    elif to == "FP":
        record["portalToFirstPerson"] = True
    elif to:
        name, target = to.split("#")
        record.update({"destinationRoom": name, "destinationDoorID": int(target)})
    return record


def prop(model, position, scale, colour, **keys):
    record = {"name": "ENTITY3D", "model": model, "position": position, "scale": scale, "color": colour}
    record.update(keys)
    return record


def thing(tag, position, **keys):
    """An object of a kind, facing the view."""
    record = {"name": tag}
    record.update(keys)
    record["position"] = position
    record.setdefault("rotation", FACING_VIEW)
    return record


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


DOWN = [0, -0.6, 0.8]

# The mechanisms face +z in their own space; turned half round they face the
# view from the back wall.
FACING_VIEW = [0, 3.1415927, 0]
# A cog peg turns its own pin toward the view and seats its gear on its -z
# side, toward the eye: the peg itself stands unturned.
PEG_FACING = [0, 0, 0]


def wall_switch(switch_id, position, startUsable=True, **scripts):
    record = {"name": "WALLSWITCH", "id": switch_id, "startUsable": startUsable, "position": position,
              "rotation": FACING_VIEW}
    record.update(scripts)
    return record


def big_button(button_id, position, **scripts):
    record = {"name": "BIGBUTTON", "id": button_id, "position": position, "rotation": FACING_VIEW}
    record.update(scripts)
    return record


def tape(world, position):
    return {"name": "TAPE", "id": world, "position": position}


def field(index, position, **scripts):
    """A magnetic field standing on the floor at position: a column 12
    high whose stators face the view."""
    record = {"name": "MAGNETIC_FIELD", "index": index, "position": position, "rotation": FACING_VIEW}
    record.update(scripts)
    return record


def cog(cog_id, model, position, **keys):
    record = {"name": "INTERACTIVE_COG", "id": cog_id, "model": model}
    record.update(keys)
    record.update({"position": position, "scale": [0.05, 0.05, 0.05], "rotation": FACING_VIEW})
    return record


def vine(vine_id, x, lean=1, **keys):
    """A vine rooted on the floor at x, climbing two thirds of the way up
    the wall in a loose zigzag, close enough to the wall that its widest
    ripple stays in front of it."""
    nodes = [[0, 0, 0], [1.2 * lean, 3, 0], [-0.8 * lean, 6.5, 0], [1.5 * lean, 10, 0], [-0.5 * lean, 13.5, 0],
             [1.8 * lean, 17, 0], [0.5 * lean, 20, 0]]
    record = {"name": "VINE", "id": vine_id, "sections": 24, "segments": 6, "radius": 0.6, "falloff": 6.0,
              "nodes": nodes}
    record.update(keys)
    record["position"] = [x, -30, -1.0]
    return record


def wire(source, destination, start, end, length):
    return {"name": "WIRE", "sourceIndex": source, "destinationIndex": destination, "start": start, "end": end,
            "length": length, "connectionLength": 1.0, "thickness": 0.6, "gravity": 0.02}


def crate(x, floor, size=2, colour=(110, 105, 95)):
    return prop("cube", [x, floor, -2], [size, size, size], list(colour))


def lamp(x, y=-0.5):
    return prop("domelight", [x, y, -2.5], [1, 1, 1], [20, 20, 20])


def panel(x, y, colour=(60, 70, 80)):
    """A flat sign or lamp panel on the back wall; it carries a material
    that code may light."""
    return prop("centeredCube", [x, y, -0.5], [2, 1.2, 0.2], list(colour))


# Each factory's rooms in the order of its factory file's "rooms" (ports
# name rooms by that index), its interior music and its rooms' ambience.
MUSIC = ["MUSIC_INTERIOR", "MUSIC_TRIANGLEINTERIOR", "MUSIC_HEXINTERIOR", "MUSIC_CYLINDERINTERIOR",
         "MUSIC_SPIRALINTERIOR"]
FACTORY_ROOMS = [
    ["room_factory0_a3", "room_factory0_b0", "room_factory0_c1", "room_factory0_c2", "room_factory0_c3",
     "room_factory0_c4", "room_factory0_c0_b"],
    ["room_factory1_a0", "room_factory1_b1", "room_factory1_b2", "room_factory1_c0", "room_factory1_d0_b"],
    ["room_factory2_a0", "room_factory2_a2", "room_factory2_a6", "room_factory2_b3", "room_factory2_c3",
     "room_factory2_d2", "room_factory2_e2_b"],
    ["room_factory3_a2", "room_factory3_b3", "room_factory3_c2", "room_factory3_d3", "room_factory3_e4",
     "room_factory3_d2_b"],
    ["room_factory4_a0", "room_factory4_a1", "room_factory4_a2", "room_factory4_b0", "room_factory4_b1",
     "room_factory4_b2", "room_factory4_c0", "room_factory4_d0"],
]

# What an "onLoad" hook does is the game's, found by the room's name; the
# script only has to be there, and its text says what the hook does.
CENTRE = "the view centres on the room"

TABLE = {}


def define(name, outline, doors, objects, lights, scripts=(), ambient_sound=None, floor=True, emitters=None):
    TABLE[name] = {"outline": outline, "doors": doors, "objects": objects, "lights": lights,
                   "scripts": list(scripts), "ambient": ambient_sound, "floor": floor, "emitters": emitters}


# --- The square factory (FACTORY0) -------------------------------------------

define("room_factory0_a3", box(0, 40, 0, 30),
       [door(0, -10, -30, "SWING_LEFT_IN", 0),
        door(1, -30, -30, "SWING_RIGHT_IN", "room_factory0_b0#0")],
       [thing("CLOCK", [-20, -7, -0.5], color=[105, 105, 105]),
        {"name": "GEAR_PICKUP", "id": 1, "model": "gearSmall", "position": [-17, -23.5, -4]},
        tape("forest", [-23, -22, -4]),
        prop("cube", [-20, -30, -2], [3, 2, 3], [120, 110, 90]),
        prop("centeredCube", [-35, -29, -2], [1, 1, 1], [90, 110, 130])],
       [ambient(0.45), point(1, [-20, -8, 22], 40, 1.0, intensityFunc="FLICKER", intensityFuncSpeed=0.2),
        point(2, [-8, -10, 22], 25, 0.6, parentID=1)],
       ambient_sound="hum")

define("room_factory0_b0", box(0, 40, 0, 30),
       [door(0, -16, -30, "SWING_LEFT_IN", "room_factory0_a3#1"),
        door(1, -24, -30, "SWING_RIGHT_IN", "room_factory0_c1#0"),
        door(2, -33, -30, "ROLLUP", 1)],
       # The switch is the room's first usable: its state gates door 1.
       # Objects 4-6 are the lamps it lights.
       [wall_switch(1, [-12, -24, -0.4], onScript="lightsOn", offScript="lightsOff"),
        tape("coast", [-8, -23, -4]),
        prop("cube", [-27, -30, -2], [2, 3, 2], [110, 100, 80]),
        prop("centeredCube", [-14, -29, -3], [1, 1, 1], [140, 90, 80]),
        lamp(-8), lamp(-14), lamp(-32)],
       [ambient(0.1), point(0, [-20, -6, 20], 45, 1.1, (215, 220, 240)),
        point(1, [-8, -8, 24], 20, 0.0), point(2, [-32, -8, 24], 20, 0.0),
        point(3, [-14, -4, 24], 15, 0.0), point(4, [-26, -4, 24], 15, 0.0),
        spot(0, [-20, -2, 18], DOWN, 0.8), spot(1, [-8, -2, 18], DOWN, 0.0),
        spot(2, [-32, -2, 18], DOWN, 0.0)],
       scripts=[("onLoad", "the way on waits for the lights"), ("lightsOn", "lamps up"), ("lightsOff", "lamps down")],
       ambient_sound="hum")

define("room_factory0_c1", box(0, 45, 7.5, 37.5),
       [door(0, -10, -37.5, "SWING_LEFT_IN", "room_factory0_b0#1"),
        door(1, -35, -37.5, "SWING_RIGHT_IN", "room_factory0_c2#0", off=True)],
       # Left, middle and right switch by x; bulbs A and B by x too.
       [wall_switch(1, [-24, -30, -0.4], startUsable=False, onScript="switchOnC", offScript="switchOffC"),
        wall_switch(2, [-21, -30, -0.4], startUsable=False, onScript="switchOnB", offScript="switchOffB"),
        wall_switch(3, [-18, -30, -0.4], onScript="switchOnA", offScript="switchOffA"),
        prop("lightbulb", [-22, -8, 2], [1, 1, 1], [200, 190, 150]),
        prop("lightbulb", [-3.5, -8, 2], [1, 1, 1], [200, 190, 150]),
        prop("cube", [-22, -37.5, -2], [2, 1, 2], [100, 100, 110])],
       [ambient(0.45), spot(788135, [-22, -10, 18], DOWN, 0.9),
        point(808791, [-22, -20, 22], 30, 0.8), point(272118, [-3.5, -20, 22], 20, 0.6, parentID=808791)],
       scripts=[("onLoad", "centre"), ("switchOnA", "a on"), ("switchOnB", "b on"), ("switchOnC", "c on"),
                ("switchOffA", "a off"), ("switchOffB", "b off"), ("switchOffC", "c off")],
       ambient_sound="drip", floor=False)

define("room_factory0_c2", box(0, 25, 22.5, 52.5),
       [door(0, -6, -52.5, "SWING_LEFT_IN", "room_factory0_c1#1"),
        door(1, -19, -52.5, "SWING_RIGHT_IN", "room_factory0_c4#2")],
       [tape("road", [-13, -45, -4]),
        {"name": "LOCK", "id": 1, "door": 1, "position": [-23.5, -48, -0.5], "rotation": FACING_VIEW},
        prop("cube", [-12.5, -52.5, -2], [2, 2, 2], [120, 90, 90])],
       [ambient(0.45), point(1, [-12.5, -35, 22], 30, 1.0)],
       scripts=[("onLoad", "centre")],
       ambient_sound="draft", floor=False)

define("room_factory0_c3", box(0, 40, 0, 30),
       # The first arrival from c4 comes through door 1 and opens door 2.
       [door(0, -6, -30, "HINGE_NONE"),
        door(1, -16, -30, "SWING_LEFT_IN", "room_factory0_c4#0", enterScriptName="onEnterFromFieldRoom"),
        door(2, -26, -30, "SWING_RIGHT_IN", "room_factory0_c0_b#1", off=True),
        door(3, -35, -30, "HEAVY_RIGHT", 99)],
       # Objects 1 and 2 are the sign panels the arrival lights.
       [prop("cube", [-21, -30, -2], [1.5, 2, 1.5], [100, 110, 100]),
        panel(-11, -20), panel(-30, -20)],
       [ambient(0.45), point(0, [-8, -10, 22], 25, 0.9), point(1, [-20, -10, 22], 25, 0.9),
        point(2, [-32, -10, 22], 25, 0.9)],
       scripts=[("onEnterFromFieldRoom", "the next door opens")],
       ambient_sound="drip")

define("room_factory0_c4", box(0, 58, -7.5, 22.5),
       # Door 1 stays shut until the field's first run ends.
       [door(0, -10, -22.5, "SWING_LEFT_IN", "room_factory0_c3#1"),
        door(1, -29, -22.5, "SWING_RIGHT_IN", "room_factory0_c0_b#0", off=True),
        door(2, -48, -22.5, "SWING_LEFT_IN", "room_factory0_c2#1")],
       # Objects 4-8 are the emissive panels the field lights.
       [field(0, [-29, -12, -1], activateScriptName="fieldStart", finishScriptName="fieldEnd"),
        prop("cube", [-38, -22.5, -2], [2, 1, 2], [90, 100, 120]),
        prop("centeredCube", [-20, -10, -0.5], [3, 1.5, 0.2], [80, 80, 100]),
        prop("cube", [-54, -22.5, -2], [1.5, 1.5, 1.5], [100, 95, 90]),
        *[panel(x, 3.5, (40, 50, 60)) for x in (-8, -18.5, -29, -39.5, -50)]],
       [ambient(0.45), spot(0, [-15, 5, 18], DOWN, 0.8), spot(1, [-43, 5, 18], DOWN, 0.8),
        point(0, [-29, -5, 22], 35, 0.9), point(1, [-8, 0, 22], 15, 0.3), point(2, [-18.5, 0, 22], 15, 0.3),
        point(3, [-39.5, 0, 22], 15, 0.3), point(4, [-50, 0, 22], 15, 0.3)],
       scripts=[("onLoad", "centre"), ("fieldStart", "field hums"), ("fieldEnd", "field rests")],
       ambient_sound="draft", floor=False)

define("room_factory0_c0_b", box(0, 30, 0, 30),
       [door(0, -8, -30, "SWING_LEFT_IN", "room_factory0_c4#1"),
        door(1, -22, -30, "SWING_RIGHT_IN", "room_factory0_c3#2")],
       [{"name": "LENS", "id": 1, "position": [-15, -23.5, -2]},
        prop("centeredCube", [-15, -26, -2], [1, 1, 1], [150, 150, 170])],
       [ambient(0.35), point(0, [-15, -12, 22], 30, 1.0)],
       floor=False)

# --- The triangle factory (FACTORY1) -----------------------------------------

define("room_factory1_a0", box(0, 40, 0, 30),
       # The peg chain powers the indicator of door 1: the medium gear on the
       # peg meshes the driver 7 to its left (radii 3.15 + 4.1), turns the
       # positive way against its -2.0 and so powers the wire; the door stays
       # shut until then.
       [door(0, -13.33, -30, "SWING_LEFT_IN", 0),
        door(1, -26.67, -30, "SWING_RIGHT_IN", "room_factory1_b1#0")],
       [tape("arboretum", [-20, -22, -4]),
        {"name": "GEAR_PICKUP", "id": 1, "model": "gearMedium", "position": [-6, -23.5, -4]},
        thing("COG_PEG", [-14, -10, -1], id=1, acceptsSmall=False, acceptsMedium=True, acceptsLarge=False,
              rotation=PEG_FACING),
        cog(2, "gearLarge", [-21, -10, -1], selfPowered=True, speed=-2.0),
        wire(2, 5, [-14, -10, -1.2], [-26.67, -18.5, -1.0], 16.0),
        thing("DOOR_INDICATOR", [-26.67, -18.5, -0.5], door=1),
        {"name": "ROPE", "start": [-30, 0, -3], "end": [-30, -12, -3], "length": 12.0, "connectionLength": 0.5,
         "thickness": 0.3, "startAnchor": True, "endAnchor": False, "gravityMagnitude": 0.2,
         "swayMagnitude": 0.002, "swayTurnSpeed": 1.0, "color": [90, 70, 50]},
        crate(-13.33, -30)],
       [ambient(0.45), point(0, [-20, -10, 22], 35, 1.0)],
       ambient_sound="hum")

define("room_factory1_b1", box(0, 40, 0, 30),
       [door(0, -10, -30, "SWING_LEFT_IN", "room_factory1_a0#1"),
        door(1, -20, -30, "SWING_RIGHT_IN", "room_factory1_b2#0"),
        door(2, -30, -30, "SWING_LEFT_IN", 1)],
       # The display's switch is the room's only one.
       [wall_switch(1, [-12, -20, -0.4], onScript="displayOn", offScript="displayOff"),
        thing("OUTDOOR_DISPLAY", [-26, -14, -1.0], scale=[4, 4, 4]),
        tape("field", [-35, -23, -4]),
        crate(-15, -30)],
       [ambient(0.45), point(0, [-20, -10, 22], 35, 1.0)],
       scripts=[("displayOn", "the display flickers"), ("displayOff", "the display goes dark")],
       ambient_sound="hum")

define("room_factory1_b2", box(0, 40, 0, 30),
       # The DUMMY carries b1's switch here: while it is on, the wire powers
       # the indicator of door 1, which opens the door; off, the door shuts.
       [door(0, -13.33, -30, "SWING_LEFT_IN", "room_factory1_b1#1"),
        door(1, -26.67, -30, "SWING_RIGHT_IN", "room_factory1_c0#0")],
       [thing("DUMMY", [-8, -14, -1], id=1),
        wire(0, 2, [-8, -14, -1.2], [-26.67, -18.5, -1.0], 22.0),
        thing("DOOR_INDICATOR", [-26.67, -18.5, -0.5], door=1),
        # Its material is its frame's: a dark frame round a screen 10.6
        # wide, small enough that the rest of the view can hold still.
        thing("BANNER_DISPLAY", [-20, -4, -1], scale=[0.2, 0.2, 0.2], color=[80, 84, 92]),
        thing("POWER_SPLITTER", [-20, -16, -1.5], scale=[0.6, 0.6, 0.6]),
        thing("POWER_INDICATOR", [-31, -8, -0.5], scale=[0.4, 0.4, 0.4]),
        crate(-13.33, -30)],
       [ambient(0.45), point(0, [-20, -10, 22], 35, 1.0)],
       ambient_sound="drip")

define("room_factory1_c0", box(0, 60, 0, 30),
       [door(0, -15, -30, "SWING_LEFT_IN", "room_factory1_b2#1"),
        door(1, -30, -30, "DUCT", "room_factory1_d0_b#0"),
        door(2, -45, -30, "SWING_RIGHT_IN", 2)],
       [tape("stream", [-22.5, -22, -4]),
        field(0, [-6, -30, -1]),
        field(1, [-54, -30, -1]),
        # The gear puzzle: 11 turns clockwise by itself, which lights the
        # right lamp; the left lamp wants 12 turning the other way, which
        # only a train of two gears between them gives. Neither 12 nor the
        # arm's gear reaches 11 (radii 2.46 + 1.35 and + 1.89), nor 12 the
        # slide's (2.81): 11 drives the slide's gear once it is pushed to
        # the rail's -x end (x -41.73 or less), that gear the arm's (which
        # rests on its angle's 1.2 bound at (-42.5, -19)) and the
        # arm's gear 12.
        {"name": "GEAR_PUZZLE_CONTROLLER", "id": 1, "ids": [11, 12],
         "rules": [{"id": 11, "type": "MOVINGCW"}, {"id": 12, "type": "MOVINGCCW"}]},
        {"name": "INTERACTIVE_COG", "id": 11, "model": "gearLarge", "selfPowered": True, "speed": 1.0,
         "position": [-47, -15, -3], "scale": [0.03, 0.03, 0.03]},
        {"name": "INTERACTIVE_COG", "id": 12, "model": "gearSmall", "position": [-43, -21.9, -3],
         "scale": [0.03, 0.03, 0.03]},
        # Turned by the player, so facing the view unturned: the rod sets
        # the arm's turn about z itself.
        {"name": "COG_ARM", "length": 8.0, "cogModel": "gearMedium", "cogScale": 0.03, "limitAngle": True,
         "minAngle": 0.3, "maxAngle": 1.2, "position": [-39.6, -11.54, -2], "rotation": [0, 0, 0]},
        {"name": "COG_SLIDE", "id": 1, "length": 12.0, "cogModel": "gearSmall", "position": [-38, -15, -1],
         "rotation": [0, 0, 0]},
        {"name": "COG", "notched": True, "useNotchSound": True, "speed": 1.0, "position": [-15, -14, -4],
         "scale": [0.03, 0.03, 0.03]},
        # The lamps' tubes, one each side of x -30 under its spot light.
        prop("fluorescentEmissive", [-15, -4, -1.5], [1, 1, 1], [235, 240, 255], unlit=True),
        prop("fluorescentEmissive", [-45, -4, -1.5], [1, 1, 1], [235, 240, 255], unlit=True),
        crate(-22.5, -30)],
       # One spot over each half of the room: the gear puzzle's lamps.
       [ambient(0.45), point(0, [-30, -10, 22], 40, 1.0),
        spot(0, [-15, -2, 18], DOWN, 0.8), spot(1, [-45, -2, 18], DOWN, 0.8)],
       ambient_sound="draft")

define("room_factory1_d0_b", box(0, 30, 0, 30),
       [door(0, -15, -30, "DUCT", "room_factory1_c0#1")],
       [{"name": "LENS", "id": 2, "position": [-7.5, -25.5, -2]},
        crate(-7.5, -30)],
       [ambient(0.35), point(0, [-15, -10, 22], 30, 1.0)])

# --- The hex factory (FACTORY2) ----------------------------------------------

define("room_factory2_a0", box(0, 40, 0, 30),
       [door(0, -13.33, -30, "SWING_LEFT_IN", 0),
        door(1, -26.67, -30, "SWING_RIGHT_IN", "room_factory2_a2#0")],
       [tape("orientation", [-20, -22, -4]),
        crate(-13.33, -30)],
       [ambient(0.45), point(0, [-20, -10, 22], 35, 1.0)],
       ambient_sound="hum")

define("room_factory2_a2", box(0, 70, 0, 30),
       # Switch 1 lights the left half (dome at x -25, vines x > -50, spot
       # 0, point 0, holds doors 1 and 2); switch 2 the right half (dome at
       # x -60, vines x < -50, spot 2, points 1-3, holds door 4) and, turned
       # off, drops cog 11049 as a large gear.
       [door(0, -11.67, -30, "SWING_LEFT_IN", "room_factory2_a0#1"),
        door(1, -23.33, -30, "SWING_RIGHT_IN", "room_factory2_a6#0"),
        door(2, -35, -30, "HINGE_NONE"),
        door(3, -46.67, -30, "SWING_LEFT_IN", "room_factory2_b3#0"),
        door(4, -58.33, -30, "HINGE_NONE")],
       [wall_switch(1, [-17, -18, -0.4], onScript="lightsOn0", offScript="lightsOff0"),
        wall_switch(2, [-52, -18, -0.4], onScript="lightsOn1", offScript="lightsOff1"),
        lamp(-25), lamp(-60),
        vine(1, -20, startClosed=True),
        vine(2, -35, startClosed=True, lean=-1),
        vine(3, -55, startClosed=True),
        vine(4, -65, startClosed=True, lean=-1),
        cog(11049, "gearLarge", [-60, -12, -1]),
        tape("train", [-41, -22, -4]),
        crate(-29.17, -30)],
       [ambient(0.35), spot(0, [-20, -2, 18], DOWN, 0.0), spot(1, [-35, -2, 18], DOWN, 0.9),
        spot(2, [-58, -2, 18], DOWN, 0.0), point(0, [-20, -10, 22], 30, 0.0), point(1, [-50, -10, 22], 25, 0.0),
        point(2, [-60, -10, 22], 25, 0.0), point(3, [-66, -10, 22], 25, 0.0)],
       scripts=[("lightsOn0", "the left lamps up"), ("lightsOff0", "the left lamps down"),
                ("lightsOn1", "the right lamps up"), ("lightsOff1", "the right lamps down")],
       ambient_sound="drip")

define("room_factory2_a6", box(0, 45, 0, 30),
       # Door 1 (the lens route) opens with the switch: held ajar by the
       # vine, or free once the peg's cog powers the blast door.
       [door(0, -11.25, -30, "SWING_LEFT_IN", "room_factory2_a2#1"),
        door(1, -22.5, -30, "SWING_RIGHT_OUT", "room_factory2_e2_b#1", off=True),
        door(2, -33.75, -30, "SWING_LEFT_IN", 1)],
       [wall_switch(1, [-6, -18, -0.4], onScript="a6On", offScript="a6Off"),
        lamp(-22),
        vine(1, -30, startClosed=True, lean=-1),
        {"name": "BLAST_DOOR", "id": 1, "state": False, "dimensionX": 8.0, "dimensionY": 12.0,
         "position": [-22.5, -20, -1.5], "color": [150, 150, 160]},
        thing("COG_PEG", [-34, -12, -1], id=1, acceptsSmall=False, acceptsMedium=False, acceptsLarge=True,
              rotation=PEG_FACING),
        cog(2, "gearLarge", [-42, -12, -1], selfPowered=True, speed=-2.0),
        wire(4, 3, [-34, -12, -1.2], [-22.5, -18, -1.5], 14.0),
        tape("cave", [-16.5, -23, -4]),
        field(0, [-2.5, -30, -1]),
        field(1, [-40.5, -30, -1]),
        crate(-16.88, -30)],
       [ambient(0.15), spot(0, [-22, -2, 18], DOWN, 0.0), point(0, [-30, -10, 22], 30, 0.0),
        point(1, [-22.5, -12, 22], 35, 0.6)],
       scripts=[("a6On", "the lamp and the vine wake"), ("a6Off", "the lamp and the vine sleep")],
       ambient_sound="drip")

define("room_factory2_b3", box(0, 40, 0, 30),
       # The switch enables lock 25 of door 1.
       [door(0, -13.33, -30, "SWING_LEFT_IN", "room_factory2_a2#3"),
        door(1, -26.67, -30, "SWING_RIGHT_IN", "room_factory2_c3#0")],
       [wall_switch(1, [-8, -18, -0.4], onScript="hexOn", offScript="hexOff"),
        thing("HEX_INDICATOR", [-20, -8, -0.5], id=99),
        thing("LOCK", [-32, -18, -0.5], id=25, door=1),
        crate(-13.33, -30)],
       [ambient(0.45), point(0, [-20, -10, 22], 35, 1.0)],
       scripts=[("hexOn", "hex lock on"), ("hexOff", "hex lock off")],
       ambient_sound="hum")

define("room_factory2_c3", box(0, 50, 0, 30),
       # The press runs power to the slide; the vine grows, the debris falls,
       # the switch wakes and opens the blast door before door 2.
       [door(0, -12.5, -30, "SWING_LEFT_IN", "room_factory2_b3#1"),
        door(1, -25, -30, "SWING_RIGHT_IN", "room_factory2_d2#0"),
        door(2, -37.5, -30, "SWING_LEFT_IN", "room_factory2_e2_b#0")],
       # The button's id is 2: a button keeps its state under the wall
       # switches' key, which switch 1 uses.
       [big_button(2, [-5, -16, -0.6]),
        # The slide carries the wire's start, and the flow runs from the end.
        wire(0, 2, [-20, -8, -1.0], [-5, -16, -1.2], 18.0),
        {"name": "GROWSLIDE", "length": 20.0, "startProgress": 0.05, "position": [-20, -8, -1.0]},
        vine(1, -35, startClosed=True),
        prop("c3_debris", [-38, -30, -2], [1, 1, 1], [120, 110, 95]),
        wall_switch(1, [-31, -18, -0.4], startUsable=False, onScript="c3On", offScript="c3Off"),
        # The blast door's slats hang down from its place: 12 high, 2 of them
        # above it, they reach the floor.
        {"name": "BLAST_DOOR", "id": 1, "state": False, "dimensionX": 8.0, "dimensionY": 12.0,
         "position": [-37.5, -20, -1.5], "color": [150, 150, 160]},
        crate(-18.75, -30)],
       [ambient(0.45), point(0, [-25, -10, 22], 35, 1.0)],
       scripts=[("c3On", "the blast door opens"), ("c3Off", "the blast door shuts")],
       ambient_sound="draft", emitters=[{"name": "debrisCrash", "position": [-38, -29, -2]}])

define("room_factory2_d2", box(0, 40, 0, 30),
       # The switch powers the DUMMY, which lights the dome, its spot and
       # its point; off, the vine drops, 525 turns 420 and 420 frees the
       # lock of door 1. The vine follows the first spot: lit, it grows and
       # jams 525. The gem comes from the factory's worlds: b3's lock takes
       # one of the orientation's and the train's, this lock the other.
       [door(0, -13.33, -30, "SWING_LEFT_IN", "room_factory2_c3#1"),
        door(1, -26.67, -30, "HEAVY_RIGHT", 99)],
       [thing("DUMMY", [-30, -10, -1], id=0),
        dict(wall_switch(1, [-6, -18, -0.4]), state=True),
        wire(1, 0, [-6, -18, -1.0], [-30, -10, -1.2], 26.0),
        lamp(-3),
        vine(1, -20),
        cog(525, "gearLarge", [-22, -12, -1]),
        cog(420, "gearMedium", [-15, -12, -1]),
        thing("LOCK", [-32, -18, -0.5], id=1, door=1),
        crate(-13.33, -30)],
       [ambient(0.4), spot(0, [-3, -2, 18], DOWN, 0.9), point(0, [-3, -10, 22], 20, 0.8),
        point(1, [-22, -10, 22], 30, 0.8)],
       ambient_sound="hum")

define("room_factory2_e2_b", box(0, 30, 0, 30),
       [door(0, -10, -30, "SWING_LEFT_IN", "room_factory2_c3#2"),
        door(1, -20, -30, "SWING_LEFT_OUT", "room_factory2_a6#1")],
       [{"name": "LENS", "id": 3, "position": [-15, -22, -2]},
        prop("centeredCube", [-15, -25, -2], [1, 1, 1], [150, 150, 170])],
       [ambient(0.35), point(0, [-15, -10, 22], 30, 1.0)])

# --- The cylinder factory (FACTORY3) -----------------------------------------
# Each room's button or switch raises one of the five cylinder flags.

define("room_factory3_a2", box(0, 40, 0, 30),
       [door(0, -13.33, -30, "SWING_LEFT_IN", 0),
        door(1, -26.67, -30, "SWING_RIGHT_IN", "room_factory3_b3#0")],
       [big_button(1, [-6, -16, -0.6], onScript="cyl"),
        tape("mountain", [-20, -22, -4]),
        thing("COG_PEG", [-32, -12, -1], id=2, solvedWith="gearSmall", rotation=PEG_FACING),
        crate(-13.33, -30)],
       [ambient(0.45), point(0, [-20, -10, 22], 35, 1.0)],
       scripts=[("cyl", "cylinder lock 1")],
       ambient_sound="drip")

define("room_factory3_b3", box(0, 40, 0, 30),
       [door(0, -13.33, -30, "SWING_LEFT_IN", "room_factory3_a2#1"),
        door(1, -26.67, -30, "SWING_RIGHT_IN", "room_factory3_c2#0")],
       [wall_switch(1, [-8, -18, -0.4], onScript="cylOn", offScript="cylOff"),
        # The fall pours down the back wall beside the far door, over a
        # grated plate (a prop after the plan's objects) that its streaks,
        # scrolling down at 1.2 texture units a second, bend.
        {"name": "WATERFALL", "model": "waterfall", "displaceTexture": "waterfall_displace", "uvScale": 1.0,
         "scrollSpeedX": 0.0, "scrollSpeedY": -1.2, "displaceMagnitude": 24.0, "color": [200, 225, 245],
         "specularValue": [255, 255, 255], "specularIntensity": 12.0, "position": [-34, -15, -3],
         "scale": [0.8, 0.6, 0.6]},
        tape("tundra", [-20, -22, -4]),
        crate(-13.33, -30),
        prop("centeredCube", [-34, -16.5, -0.4], [3.6, 12.5, 0.2], [255, 255, 255], texture="sewerGrateTexture")],
       # A cold lamp over the fall lights the plate behind it and its glints.
       [ambient(0.45), point(0, [-20, -10, 22], 35, 1.0), point(1, [-34, -12, 24], 18, 0.9, (215, 230, 255))],
       scripts=[("cylOn", "cylinder lock 2 on"), ("cylOff", "cylinder lock 2 off")],
       ambient_sound="drip")

define("room_factory3_c2", box(0, 50, 0, 30),
       # The five flags drain the basin (the room's only water volume, at
       # x -35) through its two drains; the tape lies in the basin.
       [door(0, -10, -30, "SWING_LEFT_IN", "room_factory3_b3#1"),
        door(1, -20, -30, "SWING_RIGHT_IN", "room_factory3_d3#0"),
        door(2, -30, -30, "SEWER", "room_factory3_d2_b#0"),
        door(3, -40, -30, "ROLLDOWN", 1)],
       [big_button(1, [-5, -14, -0.6], onScript="cyl"),
        *[thing("CYLINDER_INDICATOR", [-16 - 4 * k, -6, -0.5], id=k) for k in range(5)],
        crate(-20, -30),
        # The basin: 24 wide, 2.5 deep when full, reaching from the back
        # wall to the room's front; the raft (19 wide) rides 2 above its
        # surface, where it stood before the water was real, and the water
        # shows on both sides of it.
        {"name": "WATERVOLUME", "position": [-35.0, -30.0, -0.2], "dimension": [24.0, 2.5, 4.8], "density": 2,
         "color": [40, 100, 190]},
        {"name": "RAFT", "bobAmount": 0.5, "bobSpeed": 0.5, "position": [-35.0, -26.0, -4.0]},
        {"name": "VALVE_PUZZLE_CONTROLLER", "id": 7},
        # The drains are outlets in the back wall just over the raft; each
        # one's lamp is 4 to its left and its light 4 in front of that, so
        # the wall over the water and the raft's deck show their colour.
        {"name": "DRAIN", "state": False, "position": [-41.0, -24.0, -0.3]},
        {"name": "DRAIN", "state": False, "position": [-29.0, -24.0, -0.3]},
        # The light the water gathers on the basin's floor: the plane (2 x 2,
        # facing the view) laid face up over the floor.
        {"name": "CAUSTICPLANE", "position": [-35.0, -29.9, -2.6], "rotation": [1.5707963, 0.0, 0.0],
         "scale": [11.8, 2.3, 1.0], "displaceMagnitude": 0.02, "color": [190, 235, 255], "blend": 3},
        # A puddle on the floor in front of door 1, where the raft's
        # splashes land.
        {"name": "INTERIOR_WATERSURFACE", "position": [-22.0, -29.95, -4.5], "dimension": [8.0, 4.0, 0.0]},
        # Water pours from the pipe over the basin's left end into it.
        {"name": "WATERCOLUMN", "position": [-43.0, -27.5, -2.5], "scale": [2.0, 15.0, 2.0], "uvScale": 4.0,
         "scrollSpeedX": 0.2, "scrollSpeedY": 1.2, "color": [200, 225, 240]},
        tape("ice", [-39, -28, -5]),
        # The fan turns its own parts to face the room: the record is not
        # turned. Its frame and blades wear its grey.
        {"name": "WALL_FAN", "position": [-8.0, -6.0, -1.0], "color": [170, 175, 180]},
        # Ground fog from the floor to half the doors' height, between the
        # side wall at x 0 and the puddle, clear of the water and the raft:
        # a pale haze drifting over the dark floor.
        {"name": "FOGVOLUME", "position": [-9.0, -26.0, -2.5], "dimension": [16.0, 8.0, 5.0], "density": 1.0,
         "color": [235, 242, 250]},
        prop("cube", [-43.0, -12.5, -2.5], [2.0, 1.5, 2.0], [90, 95, 100])],
       [ambient(0.45), point(0, [-25, -10, 22], 35, 1.0)],
       scripts=[("cyl", "cylinder lock 3")],
       ambient_sound="drip")

define("room_factory3_d3", box(0, 40, 0, 30),
       # Three wheels in a row: the first has turned off true and must come
       # back within 45 degrees for its key to meet the second's; the third
       # carries only a mixed key and follows the second. Solved, they drain
       # the tank.
       [door(0, -13.33, -30, "SWING_LEFT_IN", "room_factory3_c2#1"),
        door(1, -26.67, -30, "SWING_RIGHT_IN", "room_factory3_e4#0")],
       [wall_switch(1, [-6, -18, -0.4], onScript="cylOn", offScript="cylOff"),
        {"name": "VALVE_WHEEL", "uniqueID": 31, "position": [-26, -15, -1.0], "rotation": [0, 0, 2.0],
         "scale": [2, 2, 2], "keyedAngles": [{"angle": 3.1415927, "key": 0}]},
        {"name": "VALVE_WHEEL", "uniqueID": 32, "position": [-20, -15, -1.0], "scale": [2, 2, 2],
         "keyedAngles": [{"angle": 0.0, "key": 0}]},
        {"name": "VALVE_WHEEL", "uniqueID": 33, "parentIDs": [32], "position": [-14, -15, -1.0],
         "scale": [2, 2, 2], "keyedAngles": [{"angle": 1.5707963, "key": 2}]},
        {"name": "VALVE_PUZZLE_CONTROLLER", "id": 2, "ids": [31, 32, 33]},
        {"name": "WATERVOLUME", "position": [-32.0, -30.0, -0.5], "dimension": [10.0, 6.0, 4.0],
         "startFilledAmount": 1.0, "color": [40, 100, 190]},
        {"name": "DRAIN", "state": False, "position": [-32.0, -30.0, -0.3]},
        # The web is 1.25 across on its own, held by its top and right edges:
        # scaled up in the upper right corner, its right edge at the wall.
        thing("SPIDERWEB", [-34.5, -1.5, -1.0], scale=[4.0, 4.0, 4.0]),
        crate(-13.33, -30),
        # A pale tiled panel on the back wall behind the tank (a prop after
        # the plan's objects): water tints what lies behind it, and over the
        # dark wall the tank would read black.
        prop("centeredCube", [-32.0, -26.5, -0.3], [5.2, 3.6, 0.1], [225, 232, 238], unlit=True)],
       [ambient(0.45), point(0, [-20, -10, 22], 35, 1.0)],
       scripts=[("cylOn", "cylinder lock 4 on"), ("cylOff", "cylinder lock 4 off")],
       ambient_sound="drip")

define("room_factory3_e4", box(0, 40, 0, 30),
       [door(0, -13.33, -30, "SWING_LEFT_IN", "room_factory3_d3#1"),
        door(1, -26.67, -30, "SWING_RIGHT_IN", 99)],
       [big_button(1, [-6, -16, -0.6], onScript="cyl"),
        field(0, [-2.5, -30, -1]),
        field(1, [-36.5, -30, -1]),
        {"name": "LIGHTBULBPICKUP", "position": [-20, -23, -3]},
        crate(-13.33, -30)],
       [ambient(0.45), point(0, [-20, -10, 22], 35, 1.0)],
       scripts=[("cyl", "cylinder lock 5")],
       ambient_sound="hum")

define("room_factory3_d2_b", box(0, 30, 0, 30),
       [door(0, -15, -30, "SEWER", "room_factory3_c2#2")],
       [{"name": "LENS", "id": 4, "position": [-7.5, -25.5, -2]},
        crate(-7.5, -30)],
       [ambient(0.35), point(0, [-15, -10, 22], 30, 1.0)])

# --- The spiral factory (FACTORY4) -------------------------------------------
# The tower's rooms keep a scanning globe: bands of light rise over a dark
# sphere (the engine's unit "sphere", three units across here).
SCAN_GLOBE = {"model": "sphere", "scale": [3, 3, 3], "color": [40, 44, 60], "speed": 0.5, "repeat": 0.8,
              "spread": 0.12, "falloff": 2.0, "scanColor": [120, 220, 255, 255]}
# Rooms stand at their height in the tower: each outline's y range is
# centred on its view hook. Every room but b0 runs "onLoad".

define("room_factory4_a0", box(0, 40, 25, 55),
       [door(0, -10, -55, "SWING_LEFT_IN", 0),
        door(1, -20, -55, "SWING_SPLIT", 2),
        door(2, -30, -55, "SWING_RIGHT_IN", "room_factory4_a1#0")],
       [thing("SCANOBJECT", [-20, -36, -2], **SCAN_GLOBE),
        crate(-15, -55)],
       [ambient(0.45), point(0, [-20, -35, 22], 35, 1.0)],
       scripts=[("onLoad", CENTRE)],
       ambient_sound="hum")

define("room_factory4_a1", box(0, 40, 5, 35),
       # Door 1 is held ajar: never on the main road.
       [door(0, -10, -35, "SWING_LEFT_IN", "room_factory4_a0#2"),
        door(1, -20, -35, "SWING_RIGHT_IN", "room_factory4_b0#2"),
        door(2, -30, -35, "SWING_LEFT_IN", "room_factory4_a2#0")],
       # The magnet hangs above the ceiling until the switch lowers it 25
       # onto the box between doors 1 and 2; the box rises to its face and
       # the cage before door 1 lifts off the floor.
       [wall_switch(1, [-5, -26, -0.4], onScript="magOn", offScript="magOff"),
        {"name": "ELECTROMAGNET", "ropeLength": 30, "position": [-25.5, 7.5, -2]},
        {"name": "ELECTROSWITCH", "id": 1, "startUsable": False, "onScript": "leverOn", "offScript": "leverOff",
         "position": [-36, -26, -0.4], "rotation": FACING_VIEW},
        thing("SLIDECAGE", [-19.5, -35, -3.5]),
        {"name": "MAGNETBOX", "attractOffset": [0, -5, 0], "position": [-25.5, -33.4, -2]},
        crate(-13, -35)],
       [ambient(0.45), point(0, [-20, -15, 22], 35, 1.0)],
       scripts=[("onLoad", "the view centres; the way to b0 stays ajar"), ("magOn", "the magnet wakes"),
                ("magOff", "the magnet sleeps"), ("leverOn", "the magnet pulls"), ("leverOff", "the magnet lets go")],
       ambient_sound="draft")

define("room_factory4_a2", box(0, 40, 45, 75),
       # The lift (door 1) opens once the tape alpha is taken.
       [door(0, -13.33, -75, "SWING_LEFT_IN", "room_factory4_a1#2"),
        door(1, -26.67, -75, "ELEVATOR", "room_factory4_b0#0")],
       [tape("alpha", [-20, -67, -4]),
        crate(-13.33, -75)],
       [ambient(0.45), point(0, [-20, -55, 22], 35, 1.0)],
       scripts=[("onLoad", CENTRE)],
       ambient_sound="hum")

define("room_factory4_b0", box(0, 40, 0, 30),
       # The lift (door 0) arrives riding: it stays shut to the player until
       # the ELEVATORBACKGROUND's pipes have stopped.
       [door(0, -8, -30, "ELEVATOR", "room_factory4_a2#1", off=True),
        door(1, -16, -30, "SWING_RIGHT_IN", "room_factory4_b1#0"),
        door(2, -24, -30, "SWING_LEFT_IN", "room_factory4_a1#1"),
        door(3, -32, -30, "SWING_RIGHT_IN", 1)],
       # Both magnets hang lowered on short ropes: the slide's over the
       # hinged cage, which it opens; the plain one over the large cage,
       # which one magnet only holds tilted. The cages hang above the doors.
       [{"name": "ELECTROSWITCH", "id": 304303, "onScript": "leverAOn", "offScript": "leverAOff",
         "position": [-4, -20, -0.4], "rotation": FACING_VIEW},
        {"name": "ELECTROSWITCH", "id": 427634, "onScript": "leverBOn", "offScript": "leverBOff",
         "position": [-38, -20, -0.4], "rotation": FACING_VIEW},
        {"name": "ELECTROMAGNETSLIDE", "length": 16.0, "startProgress": 0.5, "ropeLength": 6.0,
         "startLowered": True, "position": [-6, -2, -2]},
        {"name": "ELECTROMAGNET", "ropeLength": 6.0, "startLowered": True, "position": [-30, -2, -2]},
        thing("HINGECAGE", [-14, -12.5, -2]),
        thing("LARGEHINGECAGE", [-30, -12.5, -2]),
        # Pipes slide down the lift's open doorway (9.2 wide, 11.6 high, at
        # the door's foot), in front of its black: a ride of 20 s at 12 a
        # second, then the coast to a stop frees door 0. The door's black
        # stands out in front of its frame: the pipes pass before both.
        thing("ELEVATORBACKGROUND", [-8, -30, -1.5], speed=-12.0, upper=10.8, lower=0.6, pipeSpread=0.4,
              pipeFreq=0.15, timeout=20.0),
        crate(-16, -30)],
       [ambient(0.45), point(0, [-20, -10, 22], 35, 1.0)],
       scripts=[("leverAOn", "the slide magnet wakes"), ("leverAOff", "the slide magnet sleeps"),
                ("leverBOn", "the hanging magnet wakes"), ("leverBOff", "the hanging magnet sleeps")],
       ambient_sound="draft")

define("room_factory4_b1", box(0, 40, 20, 50),
       [door(0, -10, -50, "SWING_LEFT_IN", "room_factory4_b0#1"),
        door(1, -20, -50, "SWING_RIGHT_IN", "room_factory4_b2#0"),
        door(2, -30, -50, "SLIDE_SPLIT", 4)],
       [field(0, [-3, -50, -1]),
        thing("AIRLOCK", [-36, -40, -1]),
        {"name": "WRENCHPICKUP", "position": [-5, -44, -3]},
        thing("SCANOBJECT", [-26, -28, -2], **SCAN_GLOBE),
        crate(-15, -50)],
       [ambient(0.45), point(0, [-20, -30, 22], 35, 1.0)],
       scripts=[("onLoad", CENTRE)],
       ambient_sound="hum")

define("room_factory4_b2", box(0, 40, 20, 50),
       # The lift (door 1) opens once the tape beta is taken.
       [door(0, -13.33, -50, "SWING_LEFT_IN", "room_factory4_b1#1"),
        door(1, -26.67, -50, "ELEVATOR", "room_factory4_c0#0")],
       [tape("beta", [-20, -42, -4]),
        crate(-13.33, -50)],
       [ambient(0.45), point(0, [-20, -30, 22], 35, 1.0)],
       scripts=[("onLoad", CENTRE)],
       ambient_sound="hum")

define("room_factory4_c0", box(0, 40, 15, 45),
       # The chrome ball shows the room through probe 1.
       [door(0, -10, -45, "ELEVATOR", "room_factory4_b2#1"),
        door(1, -20, -45, "ELEVATOR", "room_factory4_d0#0"),
        door(2, -30, -45, "HEAVY_LEFT", 3)],
       [tape("gamma", [-25, -31, -4]),
        {"name": "CUBEMAP_PROBE", "id": 1, "position": [-36, -27, -3]},
        prop("sphere", [-36, -27, -3], [2.5, 2.5, 2.5], [210, 210, 220], cubemapProbeID=1, envStrength=1.0,
             envMap="unifiedCube"),
        crate(-15, -45)],
       [ambient(0.45), point(0, [-20, -25, 22], 35, 1.0)],
       scripts=[("onLoad", CENTRE)],
       ambient_sound="draft")

define("room_factory4_d0", box(0, 40, 0, 30),
       # Door 0 closes behind the arrival for good: the way on is the portal.
       [door(0, -13.33, -30, "ELEVATOR", "room_factory4_c0#1"),
        door(1, -26.67, -30, "HEAVY_RIGHT", "FP")],
       [crate(-20, -30),
        prop("centeredCube", [-35, -29, -2], [1, 1, 1], [90, 110, 130])],
       [ambient(0.45), point(0, [-20, -10, 22], 35, 1.0)],
       scripts=[("onLoad", "the way back closes")],
       ambient_sound="draft")


def room(name):
    """The file of a room, its keys in the order the reader lists them."""
    record = TABLE[name]
    factory = int(name[len("room_factory")])
    data = {"extrusionDepth": 5.0, "music": MUSIC[factory]}
    if record["ambient"]:
        data["ambient"] = record["ambient"]
    data.update({
        "wallTexture": "wall_panel",
        "floorTexture": "floor_plate" if record["floor"] else "wall_panel",
        "backTexture": "back_plate",
        "backNormalTexture": "back_plate_nrm",
        "backSpecularPower": 32.0,
        "backSpecularValue": [90, 90, 100],
        "nodes": record["outline"],
    })
    if record["scripts"]:
        data["scripts"] = [{"name": n, "src": src} for n, src in record["scripts"]]
    data["doors"] = record["doors"]
    data["postprocess"] = {"CSB_contrast": 1.2, "CSB_saturation": 1.1, "CSB_brightness": 1.0, "DOF_spread": 20.0}
    data["objects"] = record["objects"]
    data["lights"] = record["lights"]
    if record["emitters"]:
        data["emitters"] = record["emitters"]
    return data


# Every room of the table belongs to a factory's list, and only those.
assert sorted(TABLE) == sorted(name for rooms in FACTORY_ROOMS for name in rooms)
ROOMS = {name: room(name) for rooms in FACTORY_ROOMS for name in rooms}


def main():
    TEXTURE_DIR.mkdir(parents=True, exist_ok=True)
    for name, make in TEXTURES.items():
        path = TEXTURE_DIR / (name + ".png")
        path.write_bytes(make().encode())
        print(f"wrote {path}")
    ROOM_DIR.mkdir(parents=True, exist_ok=True)
    for name, data in ROOMS.items():
        path = ROOM_DIR / (name + ".json")
        path.write_text(json.dumps(data, indent=2) + "\n")
        print(f"wrote {path}")


if __name__ == "__main__":
    main()

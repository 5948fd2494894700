#!/usr/bin/env python3
"""Writes the tape worlds' scene files under res/json/tapes/ from the tables
below. Deterministic; standard library only. Run from the repository root,
or through tools/gen_content.py.

Colours are integers 0..255; decimals are written with a decimal point
where the game reads a key only in that form.
"""
import colorsys
import copy
import json
import math
from pathlib import Path

TAPE_DIR = Path("res/json/tapes")

FOREST = {
    "skin": "tape_forest",
    "bgColor": [150, 190, 205],
    "camera": {"type": "REGULAR", "position": [0, 6, -26], "look": [0, 2, 0]},
    "music": "MUSIC_FOREST",
    "emitters": [
        {"name": "dust", "position": [0, 3, 0], "stream": True},
    ],
    "objects": [
        {"name": "ENTITY3D", "model": "forest_ground", "texture": "forest_ground_texture", "position": [0, 0, 0]},
        {"name": "WAVING_TREE", "model": "tree", "texture": "tree_texture", "position": [-7, 0, 6],
         "scale": [1.4, 1.4, 1.4], "waveSpeed": 0.5, "breathing": True},
        {"name": "WAVING_TREE", "model": "tree", "texture": "tree_texture", "position": [6, 0, 9],
         "scale": [1.3, 1.3, 1.3], "rotation": [0, 0.6, 0], "breathing": True},
        {"name": "WAVING_TREE", "model": "tree", "texture": "tree_texture", "position": [1, 0, 16],
         "scale": [1.6, 1.6, 1.6], "breathing": True},
        # One big autumn leaf lying tilted at the camera's feet; it wobbles
        # about the turn given here.
        {"name": "LEAF_PLANE", "position": [-3, 0.8, -6], "rotation": [-1.35, 0.5, 0], "scale": [4, 4, 4]},
        {"name": "PARTICLE_EMITTER", "emitter": "dust", "stream": True, "position": [-7, 4, 6]},
        {"name": "POINT_LIGHT", "position": [3, 3, -2], "radius": 18, "intensity": 1.2,
         "color": [255, 210, 160]},
        {"name": "GEM", "position": [0, 1.5, 3], "modScale": 1.0},
    ],
    "lights": [
        {"type": "AMBIENT_LIGHT", "intensity": 0.35, "color": [170, 195, 185]},
        {"type": "DIRECTIONAL_LIGHT", "intensity": 0.8, "color": [255, 245, 220], "direction": [-0.3, 1, -0.5]},
        {"type": "POINT_LIGHT", "id": 1, "position": [-6, 3, 2], "radius": 14, "intensity": 1.2,
         "color": [255, 170, 80], "intensityFunc": "FLICKER", "intensityFuncSpeed": 0.2},
        {"type": "POINT_LIGHT", "id": 2, "parentID": 1, "position": [-4, 3, 5], "radius": 10, "intensity": 0.8,
         "color": [255, 170, 80]},
        {"type": "SPOT_LIGHT", "position": [5, 9, 2], "direction": [0, -1, 0], "radius": 20, "intensity": 1.0,
         "color": [200, 230, 255], "innerCutoff": 0.4, "outerCutoff": 0.6,
         "intensityFunc": "PULSE_SLOW", "intensityFuncSpeed": 0.5},
    ],
}

# The first-person area, the plateau. Every carry is a turn on the spot and
# a straight walk, and every walk ends against something that stops the
# player, so the next turn starts from a known place. Eye height is 12 and
# every item and socket stands at it, under the crosshair of a level view.
#
#   start (0, 60) facing -z: gem 1 floats 15 ahead; walk on into lock 1's
#     post (0, 0): the player stops at z 6; lock 1 faces the walk.
#   gem 2 floats 15 to the left; lock 2 faces back along the line at x 18.4
#     on its post (20, 6.5): turn about and walk into the post (stop x 14).
#   cog 4 floats 15 to the right of that stop; turn toward the peg at
#     (0, 12, -70) and walk: it goes in once the cog is in the cog wall's zone.
#   the cog wall's lit bands are wires 0 (left, the locks) and 1 (right, the
#     cog); wire 2 runs beside the big door. Once all three stages are done
#     the door is free: it lets the player through while it swings.
#   behind the door, backed against it (z -104.65): gem 3 floats 15 to the
#     left, lock 3 faces back along the line on its post (20, -104.65).
def box(position, scale=(1, 1, 1), model="centeredCube", rotation=None):
    obj = {"name": "ENTITY3D", "model": model, "texture": "blank_texture", "position": list(position),
           "scale": list(scale)}
    if rotation:
        obj["rotation"] = list(rotation)
    return obj


# box() scales the 2-unit centred cube: its scale is half the extent.
def plinth(x, z, height):
    return box((x, height / 2, z), (1.5, height / 2, 1.5))


# A slender stand under an item floating at eye height; it has no collision
# outline, so it never turns a walk aside.
def stand(x, z):
    return box((x, 5, z), (0.2, 5, 0.2))


# A stone grey, so the lit wire bands stand out of the walls.
WALL_GREY = [120, 116, 108]


# A wire laid as a flat band on a wall's face: the cable model squashed to
# 6.5 long and 2 high, the lit front running from position outward along +x.
def wire_band(wire_id, position):
    return {"name": "STATIC_WIRE", "id": wire_id, "model": "staticWireCable", "position": list(position),
            "scale": [0.54, 8, 0.0025]}


HALF_TURN = math.pi / 2

PLATEAU = {
    "collisionMeshes": ["plateau_walls_outer", "plateau_wall_court", "plateau_plinths", "plateau_bigdoor_block"],
    "heightAreas": [
        {"file": "plateau_dais", "position": [0, -170]},
        {"file": "plateau_ground", "position": [0, 0]},
    ],
    "interactionZones": [
        {"position": [0, 12, 0], "radius": 30},
        {"position": [0, 12, -70], "radius": 30},
        {"position": [0, 12, -100], "radius": 30},
        {"position": [0, 12, -135], "radius": 30},
    ],
    "music": "MUSIC_NONE",
    "bgColor": [170, 190, 210],
    "fogDensity": 0.002,
    "fogColor": [170, 190, 210],
    "playerStart": [0, 12, 60],
    "playerLook": [0, 0, -1],
    "postprocess": {"dofFocusStart": 20, "dofFocusEnd": 140, "dofBlurAmount": 0.002},
    "objects": [
        {"name": "ENTITY3D", "model": "plateau_terrain", "texture": "plateau_ground_texture", "position": [0, 0, 0]},
        # Outer court: two gems, the cog, two locks.
        stand(0, 45),
        {"name": "FIRSTPERSONGEM", "id": 1, "position": [0, 12, 45], "scale": [0.5, 0.5, 0.5]},
        plinth(0, 0, 11),
        {"name": "LOCK", "id": 1, "door": 0, "position": [0, 12, 1.6], "scale": [2, 2, 2]},
        stand(-15, 6.5),
        {"name": "FIRSTPERSONGEM", "id": 2, "position": [-15, 12, 6.5], "scale": [0.5, 0.5, 0.5]},
        plinth(20, 6.5, 11),
        {"name": "LOCK", "id": 2, "door": 1, "position": [18.4, 12, 6.5], "rotation": [0, -HALF_TURN, 0],
         "scale": [2, 2, 2]},
        stand(13.95, 21.5),
        {"name": "FIRSTPERSONCOG", "id": 4, "position": [13.95, 12, 21.5], "scale": [0.05, 0.05, 0.05]},
        # The cog wall: the peg's cog meshes both gears, which do not mesh
        # each other, so 8291 turns only once the peg holds a cog.
        dict(box((0, 10, -73.25), (15, 10, 0.75)), color=WALL_GREY),
        {"name": "INTERACTIVE_COG", "id": 7, "model": "gearLarge", "scale": [0.05, 0.05, 0.05],
         "selfPowered": True, "position": [-6.3, 12, -71]},
        {"name": "COG_PEG", "id": 1, "position": [0, 12, -70], "canUnsolve": False},
        {"name": "INTERACTIVE_COG", "id": 8291, "model": "gearLarge", "scale": [0.05, 0.05, 0.05],
         "position": [6.3, 12, -71]},
        wire_band(0, (-15, 10, -72.4)),
        wire_band(1, (8.5, 10, -72.4)),
        # The big door in the court wall, its band beside it.
        dict(box((-34, 15, -100), (26, 15, 1)), color=WALL_GREY),
        dict(box((34, 15, -100), (26, 15, 1)), color=WALL_GREY),
        {"name": "BIG_DOOR", "position": [0, 0, -100], "rotation": [0, 0, 0], "scale": [3, 3, 3]},
        wire_band(2, (9, 15, -98.9)),
        # Inner court, along the door's far side.
        stand(-15, -104.65),
        {"name": "FIRSTPERSONGEM", "id": 3, "position": [-15, 12, -104.65], "scale": [0.5, 0.5, 0.5]},
        plinth(20, -104.65, 11),
        {"name": "LOCK", "id": 3, "door": 2, "position": [18.4, 12, -104.65], "rotation": [0, -HALF_TURN, 0],
         "scale": [2, 2, 2]},
        # The machine's own material dresses its two outer halves.
        {"name": "TIMEMACHINE", "position": [0, 4, -170], "color": [150, 152, 158], "specularValue": [255, 255, 255],
         "specularIntensity": 16.0, "envMap": "blurredCube", "envStrength": 0.6},
        {"name": "ENTITY3D", "model": "endingSkytube", "texture": "blank_texture", "position": [0, 0, -170]},
        {"name": "END_PUZZLE_CONTROLLER"},
    ],
    "lights": [
        {"type": "AMBIENT_LIGHT", "intensity": 0.45, "color": [200, 205, 215]},
        {"type": "DIRECTIONAL_LIGHT", "intensity": 0.9, "color": [255, 240, 220], "direction": [-0.3, 1, 0.6]},
    ],
}



# Pieces the worlds share. Kinds the game does not build yet load as plain
# objects: they carry the keys their records will read, and a model only
# where the kind is drawn with one; the ENTITY3D props around them make the
# picture until then.
def prop(model, position, scale=(1, 1, 1), color=None, texture="blank_texture", rotation=None):
    obj = {"name": "ENTITY3D", "model": model, "texture": texture, "position": list(position), "scale": list(scale)}
    if color:
        obj["color"] = list(color)
    if rotation:
        obj["rotation"] = list(rotation)
    return obj


def tinted_box(position, scale, color, rotation=None):
    return dict(box(position, scale, rotation=rotation), color=list(color))


def ground(color=None, position=(0, 0, 0), texture="forest_ground_texture"):
    obj = {"name": "ENTITY3D", "model": "forest_ground", "texture": texture, "position": list(position)}
    if color:
        obj["color"] = list(color)
    return obj


PALE = "world_ground_texture"


def tree(position, scale=1.0, kind="ENTITY3D", color=None, **keys):
    obj = {"name": kind, "model": "tree", "texture": "tree_texture", "position": list(position),
           "scale": [scale, scale, scale]}
    if color:
        obj["color"] = list(color)
    obj.update(keys)
    return obj


def rock(position, scale, color=(150, 140, 130), rotation=(0, 0, 0)):
    return prop("rockChunk0", position, (scale, scale, scale), color, rotation=rotation)


def gem(position):
    return {"name": "GEM", "position": list(position), "modScale": 1.0}


def thing(tag, position, **keys):
    obj = {"name": tag, "position": list(position)}
    obj.update(keys)
    return obj


def ring(count, radius, phase=0.0):
    """Points round the origin in the x-z plane, for worlds whose camera
    turns to every side."""
    return [(radius * math.cos(phase + 2 * math.pi * i / count), radius * math.sin(phase + 2 * math.pi * i / count))
            for i in range(count)]


def daylight(ambient=(200, 200, 205), sun=(255, 245, 225), ambient_intensity=0.45, sun_intensity=0.8, extra=()):
    return [
        {"type": "AMBIENT_LIGHT", "intensity": ambient_intensity, "color": list(ambient)},
        {"type": "DIRECTIONAL_LIGHT", "intensity": sun_intensity, "color": list(sun), "direction": [-0.3, 1, -0.5]},
    ] + list(extra)


def point_light(position, radius, intensity, color, **keys):
    light = {"type": "POINT_LIGHT", "position": list(position), "radius": radius, "intensity": intensity,
             "color": list(color)}
    light.update(keys)
    return light


# A base world's glitch is slight; its warps shake, split and grain more.
BASE_POSTPROCESS = {"Displacement_magnitude": [1.0, 1.0]}


def tape_world(skin, background, music, camera, objects, lights, emitters=None, postprocess=BASE_POSTPROCESS):
    world = {"skin": skin, "bgColor": list(background)}
    if postprocess:
        world["postprocess"] = dict(postprocess)
    if emitters:
        world["emitters"] = emitters
    world["objects"] = objects
    world["camera"] = camera
    world["lights"] = lights
    world["music"] = music
    return world


def regular(position, look):
    return {"type": "REGULAR", "position": list(position), "look": list(look)}


def orbit(position, look, bottom):
    return {"type": "ORBIT", "bottomLimit": bottom, "position": list(position), "look": list(look)}


def rotate(position, look):
    return {"type": "ROTATE", "position": list(position), "look": list(look)}


def ride(position, look, speed, nodes):
    return {"type": "PATH", "position": list(position), "look": list(look), "speed": speed,
            "nodes": [list(n) for n in nodes]}


# The road: the camera looks down it; its sign turns and its gem drives at
# the camera and comes back on a random side. The code finds them by their
# place among the non-2D objects, the sign at 8 and the gem at 9, so after
# the ground and the road six posts go before them and the last two after.
# Nothing else of it moves: its trees stand as props.
ROAD_POSTS = [tinted_box((side * 8.5, 1, 20 + 25 * k), (0.3, 2, 0.3), (235, 235, 225))
              for k in range(4) for side in (-1, 1)]
ROAD_SIGN = tinted_box((6, 5, 30), (3, 1.5, 0.2), (60, 120, 200))
ROAD = tape_world(
    "tape_road", [120, 120, 130], "MUSIC_ROAD",
    regular((0, 4, -6), (0, 2, 20)),
    [ground((215, 200, 150), (0, 0, 40)),
     # 0.7 of a repeat (8 units) a second: a whole repeat a second would
     # show the same picture every second.
     {"name": "ROAD", "model": "road", "texture": "roadTexture", "position": [0, 0.03, 0], "speed": 0.7}]
    + ROAD_POSTS[:6] + [ROAD_SIGN, gem((8.5, 1.5, 100))] + ROAD_POSTS[6:]
    + [tree((side * 18, 0, 30 + 22 * k), 1.4) for k in range(4) for side in (-1, 1)],
    daylight())

# The coast: the sea on a low-poly swell with a cassette riding it, a cloud,
# a flag on the beach, and the 2D vignette over it all. Its exit prompt is
# shown on the first visit (the state's rule). The sea (object 4) is a grid
# of 24 x 24 grid units stretched 2.5 times, its swell running along x
# with a period of about 3 s; the floating cassette (object 5) stands
# upright facing the camera and follows it.
COAST = tape_world(
    "tape_coast", [150, 190, 220], "MUSIC_COAST",
    regular((0, 6, -26), (0, 2, 0)),
    [ground((240, 220, 165), texture=PALE),
     tinted_box((0, 0.05, 40), (60, 0.1, 30), (40, 110, 170)),
     {"name": "CLOUD", "model": "polyCloud", "baseScale": 0.8, "position": [-30, 30, 90],
      "color": [245, 245, 250]},
     {"name": "CLOUD", "model": "polyCloud", "baseScale": 1.0, "position": [35, 36, 110],
      "color": [245, 245, 250]},
     {"name": "LOWPOLY_WATER", "width": 24, "height": 24, "direction": [1, 0, 0], "position": [0, 0.3, 40],
      "scale": [2.5, 1, 2.5], "gerstMagnitude": 0.5, "gerstSpeed": 2.0, "gerstWavelength": 4.0, "gerstQ": 0.3,
      "sineMagnitude": 0.25, "sineSpeed": 1.0, "sineWavelength": 0.8, "sineOrigin": [12, 12],
      "displaceMagnitude": 6.0, "color": [60, 130, 190]},
     {"name": "BUOYANT_ENTITY", "model": "cassette", "texture": "tape_coast", "position": [3, 0.5, 18],
      "scale": [0.06, 0.06, 0.06], "buoyantOffset": 1.2, "heightConformanceLag": 0.3,
      "normalConformanceLag": 0.85},
     tinted_box((-8, 3, 6), (0.12, 3, 0.12), (200, 200, 200)),
     {"name": "FLAG", "width": 6, "height": 4, "texture": "flag_stripes", "position": [-8, 5.5, 6],
      "scale": [0.5, 0.5, 0.5]},
     rock((-6, 0.5, 8), 1.5), rock((7, 0.4, 10), 1.1, rotation=(0, 1, 0)), rock((-14, 0.6, 14), 2.0),
     # The vignette is drawn about its origin, the middle of its picture.
     {"name": "ENTITY2D", "texture": "overlay", "origin": [640, 360, 0]},
     gem((0, 1.5, 3))],
    daylight((200, 210, 220), (255, 245, 230)))

# The arboretum's waving trees sway as the forest's do: the record's
# direction and axis are zero unless given.
ARBORETUM_WAVE = {"waveMagnitude": 1.25, "waveDirection": [1, 0, 0], "waveFalloffAxis": [0, 1, 0],
                  "waveFalloffBase": -1.0, "waveFalloffTop": 1.887}

# The arboretum: the coral net hangs in front of the orbit's start (a coral
# of the plan's default 9 x 5 scaled to 4 x 2 and turned to face the
# camera); its trees, leaves and the gobo's light stand behind and beside
# it, so nothing comes between the camera and the net.
ARBORETUM = tape_world(
    "tape_arboretum", [175, 205, 170], "MUSIC_ARBORETUM",
    orbit((0, 3, -10), (0, 2, 0), 2),
    [ground(),
     {"name": "CLOTH", "width": 9, "height": 5, "color": [235, 90, 60], "position": [2, 3.5, 0],
      "rotation": [0, 3.14159265, 0], "scale": [2, 2, 2]},
     tree((9, 0, 7), 1.3, "WAVING_OBJECT", **ARBORETUM_WAVE, waveSpeed=0.5),
     tree((-9, 0, 8), 1.5, "WAVING_OBJECT", **ARBORETUM_WAVE, waveSpeed=0.4),
     tree((0, 0, 14), 1.8, "WAVING_OBJECT", **ARBORETUM_WAVE, waveSpeed=0.3),
     # Leafy clusters on two crowns: a ball of the tinted leaf texture.
     {"name": "WAVING_LEAVES", "model": "sphere", "color": [110, 170, 80], "position": [9, 7.5, 7],
      "scale": [2.6, 2.0, 2.6]},
     {"name": "WAVING_LEAVES", "model": "sphere", "color": [150, 180, 70], "position": [0, 10.5, 14],
      "scale": [3.4, 2.6, 3.4]},
     thing("LEAF_VOLUME", (0, 5, 2), width=20, height=10, depth=20, density=0.03, gravity=1.0,
           color=[225, 140, 50, 255]),
     # The gobo hangs high behind the trees, a fringe of canopy across the
     # top of the view; it turns itself half round.
     thing("LEAF_GOBO", (0, 16, 16)),
     tinted_box((-6, 0.4, 5), (1.5, 0.4, 1.5), (140, 140, 130)),
     tinted_box((6, 0.4, 4), (1.5, 0.4, 1.5), (140, 140, 130)),
     gem((-5, 1.2, 2))],
    [{"type": "AMBIENT_LIGHT", "intensity": 0.5, "color": [210, 220, 200]}],
    postprocess=None)

# The field: the camera turns on a circle a quarter of its look's reach
# (5) round its position, so the wheat, the grass and the trees stand all
# round it and the gem well outside the circle.
FIELD = tape_world(
    "tape_field", [200, 205, 150], "MUSIC_FIELD",
    rotate((0, 3, 0), (0, 3, 20)),
    [ground((225, 215, 120))]
    + [tree((12 * x, 0, 12 * z), 1.2, "WAVING_TREE") for x, z in ((1, 1), (-1, 1), (1, -1), (-1, -1))]
    + [thing("WAVING_GRASS", (x, 0, z), scale=[3, 3, 3]) for x, z in ring(6, 8, 0.3)]
    # A stalk is 45 high in its model: a twentieth of that stands knee-high.
    + [thing("WHEAT_STALK", (x, 0, z), scale=[0.05, 0.05, 0.05], color=[230, 200, 110])
       for x, z in ring(5, 11, 0.9)]
    # The spiral's four stalks (its plan's settings) in a sheaf in front of
    # the camera's circle, at the same size as the single stalks.
    + [thing("WHEAT_SPIRAL", (0, 0, 9), density=1.0, angleCone=0.5, distance=1.0, directionAngle=0.0,
             centerX=0.0, centerY=0.0, scale=[0.1, 0.1, 0.1]),
       tinted_box((6, 2, -12), (0.1, 2, 0.1), (220, 220, 220)),
       thing("WINDSOCK", (6, 4, -12), scale=[1.5, 1.5, 1.5]),
       # One goose flapping over the field, head towards -x.
       thing("GOOSE", (-5, 9, -14), scale=[0.25, 0.25, 0.25])]
    + [prop("centeredCube", (x, 0.8, z), (1.2, 0.8, 0.8), (220, 190, 90), rotation=(0, x, 0))
       for x, z in ring(7, 16, 0.2)]
    + [gem((0, 1.5, -15))],
    daylight((215, 210, 180), (255, 240, 200)))

# The stream: the camera rides the bank; the river runs under its path.
STREAM_NODES = [[0, 4, -20], [6, 4, -5], [0, 4, 10], [-6, 4, 25]]
STREAM = tape_world(
    "tape_stream", [160, 200, 190], "MUSIC_STREAM",
    ride((0, 4, 0), (0, 3, 20), 3.0, STREAM_NODES),
    [ground(),
     tinted_box((0, 0.05, 2), (5, 0.06, 40), (50, 120, 160)),
     # The river runs along z under the ride (the "water" plane is long in
     # x, turned a quarter round); the pool lies beside it.
     thing("RIVERSURFACE", (0, 0.15, 2), scale=[80, 1, 10], rotation=[0, 1.5707963, 0]),
     thing("WATERSURFACE", (10, 0.12, 15), scale=[12, 1, 12]),
     tinted_box((10, 0.05, 15), (6, 0.06, 6), (60, 130, 170)),
     # Geese fly head first along their -x: the flock, flying along +x,
     # is turned half round.
     thing("GOOSE_FLOCK", (-20, 8, 20), count=5, start=[-20, 8, 20], end=[20, 8, 20], duration=20.0, wait=5.0,
           scale=[0.2, 0.2, 0.2], rotation=[0, 3.14159265, 0])]
    + [rock((4 * (k % 2 * 2 - 1), 0.6, -20 + 10 * k), 1.2 + 0.2 * k) for k in range(5)]
    + [tree((side * 12, 0, -15 + 14 * k), 1.2) for k in range(4) for side in (-1, 1)]
    + [gem((0, 1.5, 12))],
    daylight((195, 215, 205), (255, 245, 225)),
    emitters=[{"name": "dust", "position": [0, 1, 0], "path": "stream_drift", "stream": True}])


# The orientation: its presentation finds its objects by their place among
# the non-2D objects, so the order below is fixed. The deck (11) and the
# tape (15) are of their kinds, for the presentation puts the one into the
# other; the noise screen (22) and the perturbed entity (33) carry the
# values it animates. The head faces the camera from where the hop starts.
def orientation_objects():
    objects = [None] * 35
    objects[0] = dict(box((0, -2, 0), (60, 0.2, 200)), color=[90, 100, 120])      # floor
    # The head wears its own texture: no "texture" key.
    objects[1] = {"name": "HUMANHEAD", "model": "human_head", "glitched": False, "position": [-19, 0, -50],
                  "scale": [1, 1, 1]}
    for k in range(2, 11):
        objects[k] = box((-30 + 6 * k, 12, -90), (1, 1, 1))                        # backdrop
    objects[11] = {"name": "DECK", "position": [0, 0, -40]}
    objects[12] = {"name": "HEADSET", "position": [0, 0, -50]}
    objects[13] = box((0, 0, -83), (12, 7, 0.2), "plane")                          # opening panel
    objects[14] = box((0, 8, -60), (3, 3, 0.2), "plane")                           # flipper
    objects[15] = {"name": "TAPE", "id": "orientation", "position": [0, 2, -38],
                   "scale": [0.05, 0.05, 0.05]}
    objects[16] = box((0, 0, -45), (1, 1, 1))                                      # stretching bar
    for k in range(17, 19):
        objects[k] = box((-20 + 40 * (k - 17), 0, -70), (2, 2, 2))
    objects[19] = box((0, 4, -45), (1, 1, 1))                                      # grey to white
    objects[20] = box((0, -1, -30), (4, 0.2, 4))
    objects[21] = box((10, 4, -45), (2, 2, 2), "hexRing", (1.5708, 0, 0))           # spinning ring, facing the camera
    # The plane faces the camera once turned half about y.
    objects[22] = {"name": "NOISE_SCREEN", "model": "plane", "noiseScale": 10.0, "seedTime": 0.1,
                   "position": [0, 0, -45], "rotation": [0, 3.1415927, 0]}
    objects[23] = box((1.8, 0, -27.5), (1, 1, 1))                                  # marker
    objects[24] = box((1.8, 0, -50), (1, 1, 1))                                    # hop target
    objects[25] = box((0, 0, -45), (1, 1, 1), "human_head_smile")                  # finale
    for k in range(7):
        # The plane draws its own quad, sized by its picture.
        objects[26 + k] = {"name": "SLIDESHOWPLANE", "texture": "orientation_slide%d" % k,
                           "position": [-24 + 8 * k, 14, -70]}
    # The sequence fades its bending in and out (a factor on the strength).
    objects[33] = {"name": "PERTURBENTITY", "model": "sphere", "texture": "blank_texture",
                   "position": [0, 0, -46], "forceCount": 3, "speed": 1.0, "globalRadius": 1.5,
                   "globalStrength": 0.6, "globalOffset": 1.0}
    objects[34] = gem((12, 4, -30))
    return objects


ORIENTATION = tape_world(
    "tape_orientation", [70, 80, 100], "MUSIC_ORIENTATION",
    regular((-8, 12, 100), (-8, 2, -50)),
    orientation_objects(),
    [{"type": "AMBIENT_LIGHT", "intensity": 0.45, "color": [200, 200, 205]},
     {"type": "DIRECTIONAL_LIGHT", "intensity": 0.8, "color": [255, 245, 225], "direction": [-0.3, 1, -0.5]}],
    emitters=[{"name": "dust", "position": [0, 3, -45]}, {"name": "dust", "position": [9, 2, -40]},
              {"name": "dust", "position": [1.8, 1, -50]}],
    postprocess=None)

# The train: the camera rides a circle of radius 40 at height 4 and looks
# ahead along it; the cable line crosses the circle, trees stand either
# side of the track and the gem waits beside it.
TRAIN = tape_world(
    "tape_train", [180, 190, 210], "MUSIC_TRAIN",
    {"type": "TRAIN", "position": [0, 0.1, 0], "look": [0, 0, 0], "radius": 40, "speed": 0.2},
    [ground((175, 195, 160), texture=PALE)]
    + [tree((x, 0, z), 1.4) for x, z in ring(10, 50, 0.2)]
    + [tree((x, 0, z), 1.1) for x, z in ring(8, 30, 0.5)]
    # The cable line's parts are drawn for the exterior's y-down view:
    # their scale turns them upright here.
    + [{"name": "CABLECAR_TOWER", "position": [-30, 0, 30], "scale": [0.03, -0.03, 0.03]},
       {"name": "CABLECAR_TOWER", "position": [30, 0, -30], "scale": [0.03, -0.03, 0.03]},
       {"name": "CABLECAR", "position": [0, 9, 0], "scale": [0.08, -0.08, 0.08]},
       {"name": "POPUPCABLECAR", "position": [-45, 0, -10], "scale": [0.03, -0.03, 0.03]},
       gem((20, 2, 22))],
    daylight((205, 210, 220), (255, 245, 230)))

# The cave: a ring of boulders closes round the orbit; the swirl of stones
# turns in the middle over a floor of fog.
CAVE = tape_world(
    "tape_cave", [30, 26, 36], "MUSIC_CAVE",
    orbit((0, 3, -12), (0, 2, 0), 1),
    [ground((120, 105, 95), texture=PALE)]
    + [rock((x, 4, z), 9 + (i % 3) * 2, (120, 110, 105), rotation=(0, i, 0))
       for i, (x, z) in enumerate(ring(9, 26, 0.1))]
    + [rock((x, 0.6, z), 1.2 + 0.3 * (i % 3), (150, 135, 120), rotation=(0, i, 0))
       for i, (x, z) in enumerate(ring(6, 8, 0.6))]
    + [thing("ROCKSWIRL", (0, 2, 0), scale=[2, 2, 2]),
       thing("FOGVOLUME", (0, 0.5, 0), dimension=[24, 3, 24], density=0.5),
       gem((0, 1.5, 3))],
    [{"type": "AMBIENT_LIGHT", "intensity": 0.3, "color": [150, 140, 170]},
     point_light((0, 6, 0), 25, 1.4, (255, 180, 110), intensityFunc="FLICKER", intensityFuncSpeed=0.2),
     point_light((-6, 3, -6), 14, 0.8, (140, 170, 255))])

# The mountain: the camera turns on a peak; cliffs spin slowly on every
# side, birds and clouds pass over.
MOUNTAIN = tape_world(
    "tape_mountain", [150, 175, 210], "MUSIC_MOUNTAIN",
    rotate((0, 8, 0), (0, 8, 20)),
    [ground((150, 160, 135), texture=PALE)]
    + [{"name": "SPINCLIFF", "color": [165, 155, 145],
        "position": [x, 0, z], "scale": [2.5, 2.5 + 0.5 * (i % 3), 2.5], "speed": 0.1 + 0.05 * (i % 3)}
       for i, (x, z) in enumerate(ring(7, 28, 0.4))]
    + [rock((0, 3, -17), 3.0, (140, 135, 130)),
       # Birds steer at a fixed speed of 250 of their units a second, so
       # the flock is scaled to a twentieth: its box reaches 25 round the
       # peak, from about the camera's height (8) up to 26, and its avoided
       # sphere (10 in radius, round the camera) keeps them off the lens.
       thing("BIRD_FLOCK", (0, 16, 0), scale=[0.05, 0.05, 0.05], birdCount=14, start=[0, 0, 0],
             minBounds=[-500, -150, -500], maxBounds=[500, 200, 500], avoidCenter=[0, -160, 0],
             avoidRadius=200.0),
       {"name": "CLOUD", "model": "polyCloud", "baseScale": 0.8, "position": [-40, 34, 60],
        "color": [250, 250, 255]},
       {"name": "CLOUD", "model": "polyCloud", "baseScale": 1.0, "position": [55, 30, -50],
        "color": [250, 250, 255]},
       gem((0, 7.5, -17))],
    daylight((200, 205, 220), (255, 250, 235), 0.6))

# The tundra: the camera glides over snow through falling flakes and
# twinkles, the horizon ring round it all. The sky is overcast, greyer than
# the snow, so the white flakes show against it.
TUNDRA = tape_world(
    "tape_tundra", [160, 172, 192], "MUSIC_TUNDRA",
    ride((0, 4, -25), (0, 3, 0), 2.0, [[0, 4, -25], [10, 4, 0], [0, 4, 25]]),
    [ground((235, 240, 250), texture=PALE),
     thing("SNOW_VOLUME", (0, 10, 0), width=40, height=40, depth=40, density=0.02),
     {"name": "TWINKLE_VOLUME", "position": [0, 3, 0], "width": 40.0, "height": 6.0, "depth": 40.0,
      "density": 0.01, "twinkleScale": 0.3},
     # Far out round the ride, so its white bands stand low along the
     # horizon instead of walling in the sky: its rings keep 64 units of
     # height whatever the scale.
     thing("HORIZON_RING", (0, 0, 0), baseScale=1.0, scale=[24, 1, 24])]
    + [tree((x, 0, z), 1.2, color=(200, 230, 210)) for x, z in ring(9, 22, 0.3)]
    + [prop("centeredCube", (x, 0.6, z), (1.5, 0.7, 1.2), (225, 235, 250), rotation=(0.2, x, 0.1))
       for x, z in ring(5, 12, 1.0)]
    + [gem((0, 1.5, 10))],
    daylight((205, 215, 235), (245, 245, 255), 0.55, 0.7))

# The ice: the orbit looks at a frozen pool; its blocks shimmer, scan and
# bend the picture behind them.
ICE = tape_world(
    "tape_ice", [185, 215, 235], "MUSIC_ICE",
    orbit((0, 4, -14), (0, 2, 0), 1),
    [ground((215, 230, 245), texture=PALE),
     tinted_box((0, 0.05, 0), (10, 0.06, 10), (150, 200, 230)),
     {"name": "WATERMESH", "model": "water", "position": [0, 0.15, 0], "scale": [20, 1, 20], "uvScale": 0.1,
      "scrollSpeedX": 0.05, "scrollSpeedY": 0.03, "displaceMagnitude": 10.0, "color": [170, 215, 240]},
     {"name": "SCANDISPLACEOBJECT", "model": "centeredCube", "texture": "blank_texture", "color": [200, 235, 255],
      "position": [-5, 1.5, 4], "scale": [1.5, 1.5, 1.5], "speed": 1.0, "spread": 1.0, "repeat": 1.0,
      "falloff": 1.0, "direction": [0, 1, 0], "displaceTexture": "warp_displace", "displaceMagnitude": 18.0,
      "uvScale": 60.0},
     # A wobbling sphere that only bends the picture behind it, and a
     # wobbling ice ball.
     {"name": "PERTURBDISPLACEENTITY", "model": "sphere", "texture": "blank_texture",
      "color": [190, 225, 250], "position": [5, 1.2, 5], "scale": [1.2, 1.2, 1.2], "forceCount": 2,
      "speed": 1.0, "globalRadius": 1.5, "globalStrength": 0.6, "globalOffset": 1.0,
      "displaceTexture": "warp_displace"},
     {"name": "PERTURBENTITY", "model": "sphere", "texture": "blank_texture", "color": [210, 240, 255],
      "position": [0, 2, 8], "scale": [2, 2, 2], "forceCount": 3, "speed": 1.0, "globalRadius": 1.5,
      "globalStrength": 0.6, "globalOffset": 1.0}]
    + [prop("centeredCube", (x, 1.5, z), (1.0, 1.5 + 0.3 * i, 1.0), (215, 235, 250), rotation=(0, i, 0.15))
       for i, (x, z) in enumerate(ring(6, 14, 0.3))]
    + [gem((0, 1.5, -3))],
    daylight((200, 215, 235), (240, 248, 255), 0.55, 0.7))

# The alpha: the camera flies through a dark hall of colour, ribbons over
# it, the morphing colony and the swirl ahead. A path camera looks along
# +x until the pointer turns it: the pillars stand well clear of its path.
ALPHA = tape_world(
    "tape_alpha", [35, 20, 55], "MUSIC_ALPHA",
    ride((0, 5, -30), (0, 4, 0), 3.0, [[0, 5, -30], [8, 6, -10], [0, 5, 10], [-8, 4, 30]]),
    [ground((90, 60, 120), texture=PALE),
     # The ribbon hangs over the ride's right, in front of the near row of
     # pillars, its lit face to the camera (turned a quarter about y, it
     # runs along +z), twice its own 3.85 x 1.
     thing("RAINBOWRIBBON", (15, 5, -12), segments=20, rotation=[0, -1.5707963, 0], scale=[2, 2, 2]),
     # Ahead of the ride, which looks along +x until the pointer turns it,
     # between two pillars of the far row.
     thing("MORPH_COLONY", (34, 5, 7.5), dimension=6, spacing=1.0, transitionTime=2.0, cubeTransitionDuration=1.0,
           cubeTween="SINE"),
     thing("ALPHASWIRL", (0, 3, -5), scale=[1.5, 1.5, 1.5])]
    + [prop("centeredCube", (side * 18, 4, -30 + 15 * k), (1, 4, 1), texture="rainbow")
       for k in range(5) for side in (-1, 1)]
    + [gem((0, 2, 5))],
    [{"type": "AMBIENT_LIGHT", "intensity": 0.5, "color": [190, 170, 220]},
     {"type": "DIRECTIONAL_LIGHT", "intensity": 0.6, "color": [255, 220, 255], "direction": [-0.3, 1, -0.5]},
     point_light((0, 6, 0), 30, 1.2, (255, 120, 220), intensityFunc="PULSE_SLOW", intensityFuncSpeed=0.5)])

# The beta: the camera turns inside a web of amber nodes among glowing
# blue cubes. The web's density is 0.5: at 0.05 the sampling lays one node.
# It is centred on the camera, and its hollow of radius 8 keeps the
# spheres (radius 1 or so) beyond the camera's reach, all round it. Radii
# of a quarter cell leave the layout room to grow: a gap of a cell plus two
# radii must fit within the two cells a candidate is drawn from.
BETA = tape_world(
    "tape_beta", [15, 25, 50], "MUSIC_BETA",
    rotate((0, 5, 0), (0, 5, 20)),
    [ground((60, 80, 140), texture=PALE),
     thing("BETAWEB", (0, 5, 0), dimension=[20, 20, 20], density=0.5, baseRadius=0.5, radiusRange=0.3,
           baseScale=2.0, connectionScale=1.0, minConnections=2, maxConnections=3, repelRadius=8.0,
           rotateRate=[0.0, 0.1, 0.0], color=[255, 150, 50], pickable=True),
     thing("BLUE_COLONY", (0, 2, 12), dimension=[10, 4, 10], density=0.5, baseRadius=2.0, radiusRange=0.5,
           baseScale=1.0, speed=1.0, wavelength=1.0),
     {"name": "BLUE_DISTRIBUTOR", "model": "lightCube", "texture": "blank_texture", "position": [0, 0.5, 0],
      "dimension": [30, 30, 0], "density": 0.5, "baseRadius": 3.0, "radiusRange": 1.0, "baseScale": 1.0,
      "color": [120, 170, 255]},
     # A magenta cube up and left in the camera's first look (from z -5
     # towards -z), at the web's rim, spinning, its nine lights warming the
     # spheres round it.
     thing("LIGHT_CUBE", (-2.5, 6, -10), mode=1, brightness=1.0, radius=6.0, rotateX=0.3, rotateY=0.5,
           rotateZ=0.0, color=[255, 60, 210], scale=[1.2, 1.2, 1.2]),
     thing("METABALL_PLANE", (0, 0.2, -8))]
    + [prop("lightCube", (x, 1 + i % 3, z), (1.5, 1.5, 1.5), (90, 150, 255), rotation=(0.3 * i, i, 0))
       for i, (x, z) in enumerate(ring(8, 15, 0.2))]
    + [gem((0, 2, -16))],
    [{"type": "AMBIENT_LIGHT", "intensity": 0.45, "color": [150, 170, 230]},
     {"type": "DIRECTIONAL_LIGHT", "intensity": 0.6, "color": [200, 220, 255], "direction": [-0.3, 1, -0.5]},
     point_light((0, 6, 0), 30, 1.2, (120, 180, 255))])

# The gamma: a noise sky over a dark plain; the noise screen, the tube and
# the snake of lights stand ahead of the camera.
GAMMA = tape_world(
    "tape_gamma", [20, 30, 25], "MUSIC_GAMMA",
    regular((0, 6, -26), (0, 3, 0)),
    # The sky comes first: it covers the view, so what is drawn before it
    # would be hidden.
    [thing("NOISE_SKY", (0, 0, 0), noiseSpeed=1.0, noiseScale=3.0),
     ground((90, 110, 95), texture=PALE),
     {"name": "NOISE_SCREEN", "model": "plane", "noiseScale": 1.0, "seedTime": 0.5, "position": [0, 5, 12],
      "scale": [4, 3, 1]},
     # The tube (5 x "radius" round, "segments" long along its z) lies
     # across the view above the gem, banded in the world's green.
     thing("NOISETUBE", (-6, 8, 10), radius=0.3, segments=10, sidecount=6, noiseSpeed=1.0, scrollSpeed=1.0,
           speed=1.0, spread=0.2, repeat=2.0, falloff=2.0, scanColor=[120, 255, 170, 255], color=[30, 60, 45],
           rotation=[0, 1.5707963, 0]),
     # The snake lies low across the right of the view, nearer than the
     # gem: shrunk to a quarter, its tube is a hand thick and its ten lights
     # a unit apart and a unit and a half up, so their orange pools on the
     # ground swell and shrink with the wave and the random factors.
     thing("LIGHT_SNAKE", (2, 1.5, -8), mode=0, controlPointCount=10, sideCount=8, waveLength=0.6,
           waveMagnitude=1.0, spacing=4.0, speed=2.0, brightness=1.5, radius=12.0, randBottom=0.4, randTime=0.5,
           color=[255, 140, 40], scale=[0.25, 0.25, 0.25]),
     # The path tube: 13 points 0.02 of the path apart make a worm a
     # quarter of the path long and 1.5 round, violet against the green
     # ground and the snake's orange, crawling over the path in about 4 s
     # and standing at its end under a second before it starts again.
     thing("PATHTUBE", (0, 0, 0), path="gamma_tube", radius=0.15, spacing=0.02, sidecount=8, controlPoints=13,
           speed=0.25, color=[190, 130, 255])]
    + [prop("centeredCube", (x, 3, 10 + z * 0.5), (0.8, 3, 0.8), (120, 200, 150), rotation=(0, x, 0))
       for x, z in ring(6, 16, 0.5)]
    + [gem((0, 1.5, 3))],
    [{"type": "AMBIENT_LIGHT", "intensity": 0.45, "color": [170, 210, 185]},
     {"type": "DIRECTIONAL_LIGHT", "intensity": 0.6, "color": [220, 255, 230], "direction": [-0.3, 1, -0.5]},
     point_light((0, 5, 8), 25, 1.0, (120, 255, 170), intensityFunc="FLICKER", intensityFuncSpeed=0.3)])

# Druv: the final scene reads only its tape's skin; a plain room with its
# gem, like every world.
DRUV = tape_world("tape_druv", [90, 60, 110], "MUSIC_NONE", regular((0, 6, -26), (0, 2, 0)),
                  [ground(), gem((0, 1.5, 3))],
                  [{"type": "AMBIENT_LIGHT", "intensity": 0.5, "color": [200, 190, 210]},
                   {"type": "DIRECTIONAL_LIGHT", "intensity": 0.7, "color": [255, 240, 230],
                    "direction": [-0.3, 1, -0.5]}])


# A warp keeps its world's layout under another palette: the sky and every
# light colour turn round the hue circle by an amount of their own per
# variant and darken a little, a fog of the new sky's colour thickens with
# the distance the camera looks over and rises from the ground, and the
# glitch grows. Variant 5 is the developers' own, the strongest.
WARP_HUES = {0: 0.5, 1: 0.75, 5: 0.3}
LIGHT_TAGS = ("POINT_LIGHT", "SPOT_LIGHT", "DIRECTIONAL_LIGHT", "AMBIENT_LIGHT")


def turned(color, hue, darken):
    h, l, s = colorsys.rgb_to_hls(*(c / 255 for c in color))
    r, g, b = colorsys.hls_to_rgb((h + hue) % 1.0, l * darken, min(1.0, s * 1.2 + 0.1))
    return [int(round(255 * v)) for v in (r, g, b)]


def warp_of(world, k):
    warped = copy.deepcopy(world)
    hue, darken = WARP_HUES[k], 0.85 - 0.05 * min(k, 3)
    warped["bgColor"] = turned(world["bgColor"], hue, darken)
    for light in warped["lights"]:
        light["color"] = turned(light["color"], hue, darken)
    for obj in warped["objects"]:
        if obj["name"] in LIGHT_TAGS and "color" in obj:
            obj["color"] = turned(obj["color"], hue, darken)
    camera = world["camera"]
    reach = max(20.0, math.dist(camera["position"], camera["look"]))
    warped["fogDensity"] = round(0.3 * (1 + 0.5 * k) / reach, 5)
    warped["fogColor"] = list(warped["bgColor"])
    warped["fogStartHeight"] = -8.0
    warped["fogFalloffHeight"] = 12.0
    base = world.get("postprocess", {}).get("Displacement_magnitude", [1.0, 1.0])
    warped["postprocess"] = {
        "Displacement_magnitude": [round(v + 2.0 + 1.5 * k, 2) for v in base],
        "Chroma_magnitude": 1.5 + k,
        "Noise_alpha": round(0.06 + 0.03 * k, 2),
    }
    warped["music"] = world["music"] + "_WARP"
    return warped


BASES = {
    "forest": (FOREST, (0,)),
    "road": (ROAD, (0,)),
    "coast": (COAST, (0,)),
    "arboretum": (ARBORETUM, (0, 1)),
    "field": (FIELD, (0, 1)),
    "stream": (STREAM, (0, 1)),
    "orientation": (ORIENTATION, (0, 1, 5)),
    "train": (TRAIN, (0, 1)),
    "cave": (CAVE, (0, 1)),
    "mountain": (MOUNTAIN, (0, 1)),
    "tundra": (TUNDRA, (0, 1)),
    "ice": (ICE, (0, 1)),
    "alpha": (ALPHA, (0,)),
    "beta": (BETA, (0,)),
    "gamma": (GAMMA, (0,)),
}

WORLDS = {}
for _name, (_world, _warps) in BASES.items():
    WORLDS[_name] = _world
    for _k in _warps:
        WORLDS[f"{_name}_warp_{_k}"] = warp_of(_world, _k)
WORLDS["druv"] = DRUV


def main():
    TAPE_DIR.mkdir(parents=True, exist_ok=True)
    for name, world in WORLDS.items():
        path = TAPE_DIR / (name + ".json")
        path.write_text(json.dumps(world, indent=2) + "\n")
        print(f"wrote {path}")
    path = Path("res/json/plateau.json")
    path.write_text(json.dumps(PLATEAU, indent=2) + "\n")
    print(f"wrote {path}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the tape worlds' scene files under res/json/tapes/ from the tables
below. Deterministic; standard library only. Run from the repository root,
or through tools/gen_content.py.

Colours are integers 0..255; decimals are written with a decimal point
where the game reads a key only in that form.
"""
import json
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
         "waveSpeed": 0.5, "breathing": True},
        {"name": "WAVING_TREE", "model": "tree", "texture": "tree_texture", "position": [6, 0, 9],
         "scale": [1.3, 1.3, 1.3], "rotation": [0, 0.6, 0], "breathing": True},
        {"name": "WAVING_TREE", "model": "tree", "texture": "tree_texture", "position": [1, 0, 16],
         "scale": [1.6, 1.6, 1.6], "breathing": True},
        {"name": "LEAF_PLANE", "position": [0, 0.05, 2], "scale": [10, 1, 10]},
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

# The first-person area, the plateau. The player starts at its near end
# looking along -z: gem 1 floats at eye height 15 ahead, lock 1 on its post
# beyond it in the lock court's zone, so a new player takes the gem and
# walks it straight to a socket. The cog wall and the big door follow; past
# the door the inner court holds the last gem and lock, the time machine
# under its sky tube and the end puzzle.
def box(position, scale=(1, 1, 1), model="centeredCube", rotation=None):
    obj = {"name": "ENTITY3D", "model": model, "texture": "blank_texture", "position": list(position),
           "scale": list(scale)}
    if rotation:
        obj["rotation"] = list(rotation)
    return obj


# box() scales the 2-unit centred cube: its scale is half the extent.
def plinth(x, z, height):
    return box((x, height / 2, z), (1.5, height / 2, 1.5))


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
        {"position": [0, 12, -160], "radius": 30},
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
        box((0, 5, 45), (0.2, 5, 0.2)),
        {"name": "FIRSTPERSONGEM", "id": 1, "position": [0, 12, 45], "scale": [0.5, 0.5, 0.5]},
        plinth(-25, 20, 7),
        {"name": "FIRSTPERSONGEM", "id": 2, "position": [-25, 8, 20], "scale": [0.5, 0.5, 0.5]},
        plinth(25, 25, 7),
        {"name": "FIRSTPERSONCOG", "id": 4, "position": [25, 8.5, 25], "scale": [0.05, 0.05, 0.05]},
        plinth(0, 0, 11),
        {"name": "LOCK", "id": 1, "door": 0, "position": [0, 12, 1.6], "scale": [2, 2, 2]},
        plinth(20, 0, 11),
        {"name": "LOCK", "id": 2, "door": 1, "position": [20, 12, 1.6], "scale": [2, 2, 2]},
        # The cog wall: the peg's cog meshes both gears.
        box((0, 10, -73.25), (15, 10, 0.75)),
        {"name": "INTERACTIVE_COG", "id": 7, "model": "gearLarge", "scale": [0.05, 0.05, 0.05],
         "selfPowered": True, "position": [-6.3, 10, -71]},
        {"name": "COG_PEG", "id": 1, "position": [0, 10, -70]},
        {"name": "INTERACTIVE_COG", "id": 8291, "model": "gearLarge", "scale": [0.05, 0.05, 0.05],
         "position": [6.3, 10, -71]},
        # The big door in the court wall.
        box((-34, 15, -100), (26, 15, 1)),
        box((34, 15, -100), (26, 15, 1)),
        {"name": "BIG_DOOR", "position": [0, 0, -100], "rotation": [0, 0, 0], "scale": [3, 3, 3]},
        # Cables from the lock posts and the cog wall to the big door; dark
        # until the end puzzle powers them.
        {"name": "STATIC_WIRE", "id": 0, "model": "staticWireCable", "position": [-12, 0.2, -60],
         "scale": [1, 1, 1]},
        {"name": "STATIC_WIRE", "id": 1, "model": "staticWireCable", "position": [12, 0.2, -60],
         "scale": [-1, 1, 1]},
        {"name": "STATIC_WIRE", "id": 2, "model": "staticWireCable", "position": [0, 0.2, -85],
         "scale": [0.2, 1, 0.5]},
        # Inner court.
        plinth(-20, -130, 7),
        {"name": "FIRSTPERSONGEM", "id": 3, "position": [-20, 8, -130], "scale": [0.5, 0.5, 0.5]},
        plinth(20, -130, 11),
        {"name": "LOCK", "id": 3, "door": 2, "position": [20, 12, -128.4], "scale": [2, 2, 2]},
        {"name": "TIMEMACHINE", "position": [0, 4, -170]},
        {"name": "ENTITY3D", "model": "endingSkytube", "texture": "blank_texture", "position": [0, 0, -170]},
        {"name": "END_PUZZLE_CONTROLLER"},
    ],
    "lights": [
        {"type": "AMBIENT_LIGHT", "intensity": 0.45, "color": [200, 205, 215]},
        {"type": "DIRECTIONAL_LIGHT", "intensity": 0.9, "color": [255, 240, 220], "direction": [-0.3, 1, 0.6]},
    ],
}

# The first factory's first tape, as much of it as is built: its cloth, a
# coral net of the plan's default 9 x 5 scaled to 4 x 2 and turned to face
# the camera, hangs in front of it over the ground. The rest of its plants
# and leaves come with their kinds.
ARBORETUM = {
    "skin": "tape_arboretum",
    "bgColor": [175, 205, 170],
    "camera": {"type": "ORBIT", "bottomLimit": 2, "position": [0, 3, -10], "look": [0, 2, 0]},
    "music": "MUSIC_ARBORETUM",
    "objects": [
        {"name": "ENTITY3D", "model": "forest_ground", "texture": "forest_ground_texture", "position": [0, 0, 0]},
        {"name": "CLOTH", "width": 9, "height": 5, "color": [235, 90, 60], "position": [2, 3.5, 0],
         "rotation": [0, 3.14159265, 0], "scale": [2, 2, 2]},
    ],
    "lights": [
        {"type": "AMBIENT_LIGHT", "intensity": 0.5, "color": [210, 220, 200]},
    ],
}

# Only as much of these worlds as their tapes read so far: the skin, and
# enough to show an empty world.
def plain_world(skin, background):
    return {
        "skin": skin,
        "bgColor": background,
        "camera": {"type": "REGULAR", "position": [0, 6, -26], "look": [0, 2, 0]},
        "lights": [{"type": "AMBIENT_LIGHT", "intensity": 0.5, "color": [200, 200, 200]}],
    }


GROUND = {"name": "ENTITY3D", "model": "forest_ground", "texture": "forest_ground_texture", "position": [0, 0, 0]}
DAYLIGHT = [
    {"type": "AMBIENT_LIGHT", "intensity": 0.45, "color": [200, 200, 205]},
    {"type": "DIRECTIONAL_LIGHT", "intensity": 0.8, "color": [255, 245, 225], "direction": [-0.3, 1, -0.5]},
]


def tape_world(skin, background, music, camera, objects, lights=DAYLIGHT, emitters=None):
    world = {"skin": skin, "bgColor": background, "camera": camera, "music": music}
    if emitters:
        world["emitters"] = emitters
    world["objects"] = objects
    world["lights"] = lights
    return world


# The road: the camera looks down it; its sign turns and its gem drives at
# the camera and comes back on a random side. The code finds them by their
# place among the non-2D objects, the sign at 8 and the gem at 9, so after
# the ground only seven posts go before them and the last one after.
ROAD_POSTS = [box((side * 8.5, 1, 20 + 25 * k), (0.3, 2, 0.3)) for k in range(4) for side in (-1, 1)]
ROAD_SIGN = box((6, 5, 30), (3, 1.5, 0.2))
ROAD_GEM = {"name": "GEM", "position": [8.5, 1.5, 100], "modScale": 1.0}
ROAD = tape_world(
    "tape_road", [120, 120, 130], "MUSIC_ROAD",
    {"type": "REGULAR", "position": [0, 4, -6], "look": [0, 2, 20]},
    [GROUND] + ROAD_POSTS[:7] + [ROAD_SIGN, ROAD_GEM] + ROAD_POSTS[7:])

COAST = tape_world(
    "tape_coast", [150, 190, 220], "MUSIC_COAST",
    {"type": "REGULAR", "position": [0, 6, -26], "look": [0, 2, 0]},
    [GROUND, box((-6, 1, 8), (2, 2, 2)), box((5, 0.5, 12), (3, 1, 2)),
     {"name": "GEM", "position": [0, 1.5, 3], "modScale": 1.0}])

FIELD = tape_world(
    "tape_field", [200, 205, 150], "MUSIC_FIELD",
    {"type": "ROTATE", "position": [0, 3, 0], "look": [0, 3, 20]},
    [GROUND] + [{"name": "WAVING_TREE", "model": "tree", "texture": "tree_texture",
                 "position": [12 * x, 0, 12 * z]} for x, z in ((1, 1), (-1, 1), (1, -1), (-1, -1))]
    + [{"name": "GEM", "position": [0, 1.5, -8], "modScale": 1.0}])

STREAM = tape_world(
    "tape_stream", [160, 200, 190], "MUSIC_STREAM",
    {"type": "PATH", "position": [0, 4, 0], "look": [0, 3, 20], "speed": 3.0,
     "nodes": [[0, 4, -20], [6, 4, -5], [0, 4, 10], [-6, 4, 25]]},
    [GROUND] + [box((4 * (k % 2 * 2 - 1), 1, -20 + 10 * k), (1, 2, 1)) for k in range(5)]
    + [{"name": "GEM", "position": [0, 1.5, 12], "modScale": 1.0}])

TRAIN = tape_world(
    "tape_train", [180, 190, 210], "MUSIC_TRAIN",
    {"type": "TRAIN", "position": [0, 0.1, 0], "look": [0, 0, 0], "radius": 40, "speed": 0.2},
    [GROUND] + [{"name": "WAVING_TREE", "model": "tree", "texture": "tree_texture",
                 "position": [25 * x, 0, 25 * z]} for x, z in ((1, 0), (-1, 0), (0, 1), (0, -1))]
    + [{"name": "GEM", "position": [0, 1.5, 0], "modScale": 1.0}])


# The orientation: its presentation finds its objects by their place among
# the non-2D objects, so the order below is the plan's. The deck (11) and the
# tape (15) are of their kinds, for the presentation puts the one into the
# other. Kinds not yet in the game (the head, the headset, the noise screen,
# the perturbed entity) are plain objects with models until they come.
def orientation_objects():
    objects = [None] * 35
    objects[0] = dict(box((0, -2, 0), (60, 0.2, 200)), color=[90, 100, 120])      # floor
    objects[1] = box((-19, 0, -50), (1, 1, 1), "human_head")                       # head
    for k in range(2, 11):
        objects[k] = box((-30 + 6 * k, 12, -90), (1, 1, 1))                        # backdrop
    objects[11] = {"name": "DECK", "position": [0, 0, -40]}                        # deck
    objects[12] = box((0, 0, -50), (1, 1, 1), "head")                              # headset
    objects[13] = box((0, 0, -83), (12, 7, 0.2), "plane")                          # opening panel
    objects[14] = box((0, 8, -60), (3, 3, 0.2), "plane")                           # flipper
    objects[15] = {"name": "TAPE", "id": "orientation", "position": [0, 2, -38],
                   "scale": [0.05, 0.05, 0.05]}                                    # tape
    objects[16] = box((0, 0, -45), (1, 1, 1))                                      # stretching group
    for k in range(17, 19):
        objects[k] = box((-20 + 40 * (k - 17), 0, -70), (2, 2, 2))
    objects[19] = box((0, 4, -45), (1, 1, 1))                                      # grey to white
    objects[20] = box((0, -1, -30), (4, 0.2, 4))
    objects[21] = box((10, 4, -45), (2, 2, 0.2), "plane", (0, 3.1415, 0))          # spinner
    objects[22] = box((0, 0, -45), (1, 1, 1))                                      # noise screen
    objects[23] = box((1.8, 0, -27.5), (1, 1, 1))                                  # marker
    objects[24] = box((1.8, 0, -50), (1, 1, 1))                                    # hop target
    objects[25] = box((0, 0, -45), (1, 1, 1), "human_head_smile")                  # finale
    for k in range(7):
        objects[26 + k] = dict(box((-24 + 8 * k, 14, -70), (3, 2, 0.2), "plane"),
                               texture="orientation_slide%d" % k)                  # slides
    objects[33] = box((0, 0, -46), (1, 1, 1))                                      # perturbed
    objects[34] = box((0, 30, -100), (80, 0.2, 0.2))
    return objects


ORIENTATION = tape_world(
    "tape_orientation", [70, 80, 100], "MUSIC_ORIENTATION",
    {"type": "REGULAR", "position": [-8, 12, 100], "look": [-8, 2, -50]},
    orientation_objects(),
    emitters=[{"name": "dust", "position": [0, 3, -45]}, {"name": "dust", "position": [9, 2, -40]},
              {"name": "dust", "position": [1.8, 1, -50]}])


def warp_of(world, music):
    warped = json.loads(json.dumps(world))
    warped["music"] = music
    warped["bgColor"] = [255 - c for c in world["bgColor"]]
    return warped


DRUV = tape_world("tape_druv", [90, 60, 110], "MUSIC_NONE",
                  {"type": "REGULAR", "position": [0, 6, -26], "look": [0, 2, 0]}, [GROUND])

WORLDS = {
    "forest": FOREST,
    "forest_warp_0": warp_of(FOREST, "MUSIC_FOREST_WARP"),
    "road": ROAD,
    "road_warp_0": warp_of(ROAD, "MUSIC_ROAD_WARP"),
    "coast": COAST,
    "coast_warp_0": warp_of(COAST, "MUSIC_COAST_WARP"),
    "arboretum": ARBORETUM,
    "field": FIELD,
    "stream": STREAM,
    "train": TRAIN,
    "orientation": ORIENTATION,
    "orientation_warp_0": warp_of(ORIENTATION, "MUSIC_ORIENTATION_WARP"),
    "druv": DRUV,
}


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

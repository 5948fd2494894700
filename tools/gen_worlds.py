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

# The first-person area: so far its ground, its two ramps, the zones where
# the player can use things, and the big door at the far end, facing the
# start.
PLATEAU = {
    "bgColor": [170, 190, 210],
    "playerStart": [0, 12, 60],
    "playerLook": [0, 0, -1],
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
    "objects": [
        {"name": "ENTITY3D", "model": "plateau_terrain", "texture": "plateau_ground_texture", "position": [0, 0, 0]},
        {"name": "BIG_DOOR", "position": [0, 0, -100], "rotation": [0, 0, 0], "scale": [3, 3, 3]},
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


WORLDS = {
    "forest": FOREST,
    "road": plain_world("tape_road", [120, 120, 130]),
    "coast": plain_world("tape_coast", [150, 190, 220]),
    "arboretum": ARBORETUM,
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

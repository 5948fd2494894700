#!/usr/bin/env python3
"""Writes the home room between factories, res/json/home.json.

The hub finds its objects by kind and in file order: the radio, lens
holders A to D (the holders of hubs 0 to 3), lasers A to D (paired with the
holders in that order), the proto gem, then the sockets and props. Each
laser stands 7.8 units (its beam's length) from the gem and points at it,
its beam at the gem's height. The hub lights the room itself: the file's
ambient light and spots start dark and are brought up when the radio is
switched on; the second spot is the bright one over the gem, and the one of
radius 200 is the spot the later visits move.

Deterministic; standard library only. Run from the repository root, or
through tools/gen_content.py.
"""
import json
import math
from pathlib import Path

FLOOR = 36.0
GEM = (0.0, FLOOR + 4.95, 0.0)  # at the height of the beams
BEAM = 7.8

# Lasers A to D stand round the gem where the visits' cameras see their
# beams: each visit its own laser's, and the second visit the third laser's
# too. Each lens holder stands out past its laser where its visit's camera
# sees it, clear of every place the hub puts the radio. Holder B stands
# farther out, above and left of the second visit's continue prompt as its
# camera sees it: beside its laser it stood behind the prompt, lit white
# under the prompt's white letters.
LASER_ANGLES = [240, 0, 45, 135]
HOLDERS = [(-5.25, -9.0933), (19.0, 11.0), (3.1058, 11.5911), (-9.3557, 1.6497)]
COLOURS = [[255, 60, 50], [60, 255, 90], [70, 120, 255], [255, 220, 60]]


def r(v):
    return round(v, 4)


def holder(slot):
    x, z = HOLDERS[slot]
    return {"name": "LENSHOLDER", "position": [x, FLOOR + 2.1, z]}


def laser(slot):
    """BEAM from the gem, facing it."""
    a = math.radians(LASER_ANGLES[slot])
    x, z = BEAM * math.cos(a), BEAM * math.sin(a)
    yaw = math.atan2(GEM[0] - x, GEM[2] - z)
    return {"name": "LASER", "beamColor": COLOURS[slot], "position": [r(x), FLOOR, r(z)], "rotation": [0, r(yaw), 0]}


def home():
    objects = [
        {"name": "ENTITY3D", "model": "home_shell", "texture": "home_shell_texture", "position": [0, 0, 0]},
        # The hub places the radio for each visit.
        {"name": "HOMERADIO", "position": [0, FLOOR + 2.125, 0]},
    ]
    objects += [holder(slot) for slot in range(4)]
    objects += [laser(slot) for slot in range(4)]
    objects += [
        {"name": "PROTOGEM", "rotateRate": [0.2, 0.5, 0.1], "position": list(GEM), "scale": [1.6, 1.6, 1.6],
         "color": [200, 205, 215]},
        {"name": "HOMELIGHTBULBHOLDER", "position": [14.0, FLOOR, -6.0]},
        {"name": "HOMELENSSLIDE", "position": [-20.0, FLOOR, 10.0], "rotation": [0, 0.4, 0]},
        {"name": "HOMELIGHTSWITCH", "position": [0.0, FLOOR + 8.0, 39.5], "rotation": [0, math.pi, 0]},
        # Under the lamp over the lens slide, clear of the lasers' beams.
        {"name": "HOMELIGHTCONE", "position": [-20.0, FLOOR + 22.0, 10.0], "color": [255, 240, 200, 40],
         "unlit": True},
    ]
    lights = [
        {"type": "AMBIENT_LIGHT", "intensity": 0.2, "color": [200, 205, 230]},
        {"type": "SPOT_LIGHT", "intensity": 1.0, "color": [255, 235, 210], "position": [0, FLOOR + 30, 0],
         "radius": 80, "direction": [0, -1, 0], "innerCutoff": 0.5, "outerCutoff": 0.8},
        {"type": "SPOT_LIGHT", "intensity": 1.0, "color": [255, 250, 240], "position": [0, FLOOR + 20, 0],
         "radius": 40, "direction": [0, -1, 0], "innerCutoff": 0.3, "outerCutoff": 0.5},
        {"type": "SPOT_LIGHT", "intensity": 1.0, "color": [210, 225, 255], "position": [-20, FLOOR + 30, -20],
         "radius": 200, "direction": [0.5, -0.7, 0.5], "innerCutoff": 0.6, "outerCutoff": 0.9},
        {"type": "SPOT_LIGHT", "intensity": 1.0, "color": [255, 220, 180], "position": [20, FLOOR + 25, 20],
         "radius": 90, "direction": [-0.4, -0.8, -0.4], "innerCutoff": 0.5, "outerCutoff": 0.8},
    ]
    return {
        "bgColor": [6, 6, 10],
        "fogDensity": 0.002,
        "fogColor": [20, 20, 28],
        # Full below the start height, gone one falloff above it: a haze
        # over the floor that clears toward the lasers' height.
        "fogFalloffHeight": 40.0,
        "fogStartHeight": FLOOR - 30.0,
        "postprocess": {
            "DOF_focusStart": 20.0,
            "DOF_focusEnd": 60.0,
            "DOF_focusFalloff": 30.0,
            "DOF_blurAmount": 1.0,
            "Chroma_Enabled": True,
            "Chroma_magnitude": 1.0,
        },
        "objects": objects,
        "lights": lights,
        "music": "MUSIC_MENU_WARP1",
    }


def main():
    path = Path("res/json/home.json")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(home(), indent=2) + "\n")
    print(f"wrote {path}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the ending: the film's listing and section files and the final
scene under res/json/ending/, and the models and textures of the ending's
tape machinery and of the final scene. Its camera paths are written by
tools/gen_camera_paths.py from the table here.

The film's sections play in the listing's order, Drift, Reels, Shore,
Stacks, FinalForest, Reels again and Return; the seventh (Return) starts the
last voice-over. A section that ends with "fadeOut" is followed by one with
"fadeIn", or it would start black. Reels lasts 12 s, longer than the 10 s
crossfade it arrives by, so its fade through black never clears what the
crossfade still holds. Each section is built round its own origin: the film
moves a crossfaded section so that its path starts where the camera is.

The final scene's deck stands where the final state puts it, over a floor
at height 0 to which it drops; the "bloodPool" disc lies under it, where the
camera path's last keyframe looks.

Deterministic; standard library only. Run from the repository root, or
through tools/gen_content.py (before tools/gen_manifest.py, which lists what
this writes).
"""
import json
import math
from pathlib import Path

import gen_models as models
import gen_textures as textures

ENDING_DIR = Path("res/json/ending")
SECTIONS_LISTED = ["Drift.json", "Reels.json", "Shore.json", "Stacks.json", "FinalForest.json", "Reels.json",
                   "Return.json"]


# --- Camera paths ------------------------------------------------------------

def aim(position, focus):
    d = [f - p for p, f in zip(position, focus)]
    length = math.sqrt(sum(c * c for c in d))
    return [round(c / length, 4) for c in d]


def lying_cassette(skin, position, turn, size, kind="ENTITY3D"):
    """A cassette (the 100 x 64 x 12 model) on its back, size units wide,
    turned about the vertical by turn."""
    scale = round(size / 100.0, 4)
    return {"name": kind, "model": "cassette", "texture": f"tape_{skin}", "position": list(position),
            "scale": [scale, scale, scale], "rotation": [-1.5708, 0, turn]}


def path(points, focus, seconds, free_last=False, kaleidoscope_at=None):
    """Keyframes through points, each looking at focus, whose segments take
    seconds in all, shared by length (each speed is its segment's length
    over its share of the time)."""
    lengths = [math.dist(a, b) for a, b in zip(points, points[1:])]
    total = sum(lengths)
    frames = []
    for i, p in enumerate(points):
        speed = total / seconds if i < len(lengths) else 1.0
        frame = {"position": list(p), "look": aim(p, focus), "up": [0, 1, 0], "speed": round(speed, 6),
                 "free": free_last and i == len(points) - 1}
        if kaleidoscope_at is not None and i == kaleidoscope_at:
            frame["enableKaleidoscope"] = True
        frames.append(frame)
    return frames


DECK_AT = (41.71, 8.256, -23.494)
POOL_AT = (41.71, 0.02, -23.494)
FINAL_FOCUS = (41.71, 3.0, -23.494)

PATHS = {
    "ending/cam_drift.json": path([(0, 7, -26), (3, 5, -18), (5, 4, -12)], (0, 1, 0), 7.0),
    "ending/cam_reels.json": path([(-22, 7, -26), (-6, 6, -22), (8, 6, -22), (22, 7, -26)], (0, 5, 0), 12.0),
    "ending/cam_shore.json": path([(-10, 5, -24), (-4, 4, -18), (2, 3.5, -14)], (0, 1, 4), 7.0),
    "ending/cam_stacks.json": path([(-30, 12, -40), (-10, 8, -36), (8, 7, -30)], (-20, 3, -15), 7.0),
    "ending/cam_forest.json": path([(0, 6, -30), (4, 5, -20), (6, 5, -12)], (0, 4, 8), 7.0, kaleidoscope_at=1),
    "ending/cam_return.json": path([(6, 6, -18), (2, 4, -12), (0, 3, -8)], (0, 1, 0), 7.0, free_last=True),
    # The final scene: resting before the deck on its stand until the path
    # runs (from 5.5 s, over 2 s), then closing in over the blood pool where
    # the deck lies once it has dropped; every node looks at a point between
    # the two heights of the deck, which both views hold.
    "ending/cam_final.json": path([(DECK_AT[0] - 3.5, 12, DECK_AT[2] - 18.5), (DECK_AT[0] + 6, 9, DECK_AT[2] - 10),
                                   (DECK_AT[0] + 3, 6.5, DECK_AT[2] - 4)], FINAL_FOCUS, 2.0),
}


# --- Sections ----------------------------------------------------------------

def post(**keys):
    """Colour balance on as the rooms have it, the scene's own displacement
    off (a section that wants the evolving image switches it on)."""
    values = {"CSB_Enabled": True, "CSB_contrast": 1.15, "CSB_saturation": 1.1, "DOF_focusStart": 12.0,
              "DOF_focusEnd": 60.0, "Displace_Enabled": False, "Scanlines_Enabled": False}
    values.update(keys)
    return values


AMBIENT = {"type": "AMBIENT_LIGHT", "intensity": 0.35, "color": [190, 200, 215]}


def sun(direction, colour=(255, 240, 220), intensity=0.8):
    return {"type": "DIRECTIONAL_LIGHT", "intensity": intensity, "color": list(colour), "direction": list(direction)}


def lamp(position, colour, radius, intensity=1.2):
    return {"type": "POINT_LIGHT", "position": list(position), "radius": radius, "intensity": intensity,
            "color": list(colour)}


DRIFT = {
    "bgColor": [120, 150, 170],
    "fogDensity": 0.012,
    "fogColor": [130, 160, 180],
    # Height fog clears upward from far below the water: the haze lies over
    # the sea, never hides it. The sections after keep these heights.
    "fogHeightStart": -40.0,
    "fogHeightFalloff": 50.0,
    "postprocess": post(CSB_brightness=1.0),
    "cameraPath": "ending/cam_drift.json",
    "objects": [
        # The sea makes its own grid of 16 x 16 grid units, stretched to
        # the 160 x 160 of the shore's flat sea; a slow swell along x.
        {"name": "LOWPOLY_WATER", "texture": "endingSea_texture", "width": 16, "height": 16,
         "direction": [1, 0, 0.3], "gerstMagnitude": 0.3, "gerstSpeed": 0.8, "gerstWavelength": 3.0,
         "gerstQ": 0.3, "sineMagnitude": 0.15, "sineSpeed": 0.6, "sineWavelength": 0.6, "sineOrigin": [8, 8],
         "position": [0, 0, 0], "scale": [10, 1, 10]},
        lying_cassette("druv", (0, 0.6, 0), 0.5, 5.0, kind="BUOYANT_ENTITY"),
    ],
    "lights": [AMBIENT, sun([-0.4, 1, -0.6])],
}

REELS = {
    "fadeOut": True,
    "bgColor": [30, 28, 34],
    "fogDensity": 0.004,
    "fogColor": [40, 36, 44],
    "postprocess": post(CSB_brightness=1.0),
    "cameraPath": "ending/cam_reels.json",
    "objects": [
        # The units' reels and static screens are on their +z faces: turned
        # half round, they face the camera, which passes on the -z side.
        {"name": "TAPE_REEL_UNIT", "angleRange": 3.0, "minTime": 0.6, "chance": 0.7, "noiseScale": 1.0,
         "noiseTime": 0.5, "position": [-14, 0, 0], "rotation": [0, 3.1415927, 0]},
        {"name": "TAPE_REEL_UNIT", "angleRange": 2.0, "minTime": 0.4, "chance": 0.8, "position": [0, 0, 2],
         "rotation": [0, 3.1415927, 0]},
        {"name": "TAPE_REEL_UNIT", "angleRange": 4.0, "minTime": 0.8, "chance": 0.6, "position": [14, 0, 0],
         "rotation": [0, 3.1415927, 0]},
        # The tape crawling along the pipe's line over the units, through
        # the collar on it: 30 points 0.02 of the path apart make a tube 1
        # round (the collar's opening is 2.2 wide) and over half the path
        # long, its head at the far end 8.5 s into the 12 s section.
        {"name": "PATHTUBE", "path": "reels_tube", "radius": 0.2, "spacing": 0.02, "sidecount": 12,
         "controlPoints": 30, "speed": 0.12, "color": [110, 72, 48], "position": [0, 13, 1]},
        {"name": "TAPEPIPECOLLAR", "position": [0, 13, 1]},
    ],
    "lights": [
        {"type": "AMBIENT_LIGHT", "intensity": 0.25, "color": [170, 170, 200]},
        lamp([-8, 9, -8], [255, 190, 120], 30),
        lamp([8, 9, -8], [140, 180, 255], 30),
        sun([0.3, 1, -0.7], (220, 220, 255), 0.5),
    ],
}

SHORE = {
    "fadeIn": True,
    "fadeInDelay": 1.0,
    "bgColor": [200, 185, 160],
    "fogDensity": 0.01,
    "fogColor": [210, 195, 170],
    "postprocess": post(),
    "cameraPath": "ending/cam_shore.json",
    "objects": [
        {"name": "ENTITY3D", "model": "endingGround", "texture": "endingGround_texture", "position": [0, 0, 0]},
        {"name": "ENTITY3D", "model": "endingSea", "texture": "endingSea_texture", "position": [0, -0.3, 70]},
        {"name": "ENTITY3D", "model": "rockChunk0", "color": [120, 110, 100], "position": [-4, 0.5, 6],
         "scale": [2, 1.5, 2]},
        {"name": "ENTITY3D", "model": "rockChunk0", "color": [110, 100, 95], "position": [5, 0.4, 9],
         "scale": [1.4, 1, 1.6], "rotation": [0, 1.2, 0]},
        lying_cassette("coast", (0, 0.3, 3), 0.9, 4.0),
        {"name": "TWINKLE_VOLUME", "position": [0, 2, 8], "width": 40.0, "height": 6.0, "depth": 30.0,
         "density": 0.002, "twinkleScale": 0.2},
    ],
    "lights": [AMBIENT, sun([0.5, 1, -0.4], (255, 230, 190), 0.9)],
}

STACKS = {
    "scalePreviousSceneTo": 0.01,
    "bgColor": [60, 66, 80],
    "postprocess": post(CSB_brightness=1.0),
    "cameraPath": "ending/cam_stacks.json",
    "objects": [
        {"name": "ROOM_SURROGATE", "room": "room_factory0_a3", "position": [0, 0, 0]},
    ] + [
        lying_cassette(skin, (-20 + 3.2 * (i % 3), 1 + 0.36 * (i // 3), -15), 0.2 * (i % 2), 3.0)
        for i, skin in enumerate(["forest", "road", "coast", "arboretum", "field", "stream", "train", "cave",
                                  "mountain"])
    ],
    "lights": [
        {"type": "AMBIENT_LIGHT", "intensity": 0.4, "color": [200, 205, 220]},
        lamp([-20, 10, -15], [255, 230, 200], 40, 1.5),
    ],
}

FOREST = {
    "bgColor": [90, 120, 100],
    "fogDensity": 0.01,
    "fogColor": [100, 130, 110],
    "postprocess": post(Displace_Enabled=True, Displacement_magnitude=[12.0, 12.0], Evolve_size=96.0,
                        Evolve_freq=0.1, Evolve_fade=0.5, Evolve_mode=2, Kaleido_enabled=True, Kaleido_invert=False,
                        Kaleido_steps=6),
    "cameraPath": "ending/cam_forest.json",
    "objects": [
        {"name": "ENTITY3D", "model": "forest_ground", "texture": "forest_ground_texture", "position": [0, 0, 0]},
    ] + [
        {"name": "WAVING_TREE", "model": "tree", "texture": "tree_texture", "position": [x, 0, z],
         "scale": [s, s, s], "rotation": [0, r, 0]}
        for x, z, s, r in [(-8, 6, 1.2, 0.0), (7, 9, 1.4, 0.6), (0, 16, 1.7, 1.1), (-12, 20, 1.5, 2.0),
                           (12, 22, 1.3, 2.6)]
    ],
    "lights": [AMBIENT, sun([-0.3, 1, -0.5], (255, 245, 220), 0.8)],
}

RETURN = {
    "fadeIn": True,
    "bgColor": [36, 34, 44],
    "postprocess": post(),
    "cameraPath": "ending/cam_return.json",
    "objects": [
        {"name": "ENTITY3D", "model": "endingGround", "texture": "endingGround_texture", "position": [0, 0, 0],
         "color": [120, 120, 130]},
        {"name": "DECK", "position": [0, 0, 0], "rotation": [0, 3.1416, 0]},
    ],
    # The last light: one lamp over the deck.
    "lights": [{"type": "AMBIENT_LIGHT", "intensity": 0.25, "color": [180, 180, 200]},
               lamp([0, 8, -3], [255, 225, 190], 25, 1.6)],
}

SECTIONS = {
    "Drift.json": DRIFT,
    "Reels.json": REELS,
    "Shore.json": SHORE,
    "Stacks.json": STACKS,
    "FinalForest.json": FOREST,
    "Return.json": RETURN,
}

FINAL = {
    "bgColor": [20, 18, 22],
    "fogDensity": 0.01,
    "fogColor": [25, 22, 28],
    "postprocess": {"CSB_Enabled": True, "CSB_contrast": 1.2, "CSB_saturation": 1.0, "CSB_brightness": 1.0,
                    "DOF_focusStart": 5.0, "DOF_focusEnd": 40.0},
    "cameraPath": "ending/cam_final.json",
    "objects": [
        {"name": "ENTITY3D", "model": "endingGround", "texture": "endingGround_texture",
         "position": [DECK_AT[0], 0, DECK_AT[2]], "color": [150, 140, 140]},
        {"name": "ENTITY3D", "model": "bloodPool", "color": [70, 4, 8], "position": list(POOL_AT)},
        {"name": "ENTITY3D", "model": "rockChunk0", "color": [90, 85, 80], "position": [DECK_AT[0] - 6, 0.6, DECK_AT[2] + 4],
         "scale": [1.5, 1.2, 1.5]},
        lying_cassette("forest", (DECK_AT[0] + 3, 0.25, DECK_AT[2] - 2), 0.7, 4.0),
    ],
    "lights": [
        {"type": "AMBIENT_LIGHT", "intensity": 0.3, "color": [200, 190, 200]},
        lamp([DECK_AT[0], 12, DECK_AT[2] - 4], [255, 220, 200], 40, 1.6),
    ],
}


# --- Models and textures -----------------------------------------------------

def reel():
    """A spool facing +z: hub and flanges round the z axis."""
    return models.lathe([(0, 0.35), (1.6, 0.35), (1.6, 0.25), (0.7, 0.25), (0.7, -0.25), (1.6, -0.25), (1.6, -0.35),
                         (0, -0.35)], 16, axis_z=True)


MODELS = {
    "endingUnit1": lambda: models.boxes(((-8.5, 0, -1.5), (8.5, 9, 2.5)), ((-9, 0, -2), (9, 0.6, 3))),
    "endingUnit1_screens": lambda: models.boxes(((-7, 1.2, 2.5), (-1, 2.8, 2.6)), ((1, 1.2, 2.5), (7, 2.8, 2.6))),
    "tapeReel": reel,
    # The tape stretched between a pair of reels, at the pair's middle.
    "tapeReel_tape": lambda: models.boxes(((-2.0, -0.2, -0.1), (2.0, 0.2, 0.1))),
    "tapeReel_glass": lambda: models.front_quad(-8.2, 8.2, 1.8, 8.6, 3.6),
    "tapePipe_collar": lambda: models.ring_x(2.0, 1.1, -0.5, 0.5, 24),
    "tapePipe_stator": lambda: models.ring_x(1.8, 1.15, -0.2, 0.2, 24),
    "endingPipe": lambda: models.ring_x(1.1, 0.0, -30.0, 30.0, 16),
    "endingSea": lambda: models.ground_rect(-80, 80, -80, 80, 10, 12),
    "endingGround": lambda: models.ground_rect(-40, 40, -40, 40, 8, 8),
    # A thin dark disc, large in its own units: the final scene grows it
    # from scale 0.
    "bloodPool": lambda: models.lathe([(0, 0.05), (60, 0.05), (60, 0), (0, 0)], 32),
}

TEXTURES = {
    "endingUnit1_texture": lambda: textures.panel_texture(64, (92, 96, 104), (60, 62, 70), 16),
    "tapeReel_texture": lambda: textures.two_tone_noise(64, 4, 71, (150, 150, 156), (205, 205, 210)),
    "tapeReel_gloss": lambda: textures.flat(16, (200, 200, 200)),
    "tapePipe_collar_texture": lambda: textures.panel_texture(64, (120, 90, 60), (80, 60, 40), 8, vertical=True),
    "tapePipe_stator_texture": lambda: textures.panel_texture(64, (140, 140, 150), (90, 90, 100), 8),
    "endingSea_texture": lambda: textures.two_tone_noise(128, 6, 73, (40, 80, 110), (90, 140, 170)),
    "endingGround_texture": lambda: textures.two_tone_noise(128, 6, 74, (110, 100, 85), (170, 160, 140)),
}

SECTIONS_OF_RESOURCES = ["SPIRALFACTORY", "FIRSTPERSON"]

# (kind, name, file, sections) rows of the manifest (tools/gen_manifest.py).
RESOURCES = ([("model", name, f"res/models/{name}.obj", SECTIONS_OF_RESOURCES) for name in MODELS] +
             [("texture", name, f"res/textures/{name}.png", SECTIONS_OF_RESOURCES) for name in TEXTURES])


def write_json(path, content):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(content, indent=2) + "\n")
    print(f"wrote {path}")


def main():
    for name, make in MODELS.items():
        path = models.MODEL_DIR / (name + ".obj")
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(make().write(name))
        print(f"wrote {path}")
    for name, make in TEXTURES.items():
        path = textures.TEXTURE_DIR / (name + ".png")
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(make().encode())
        print(f"wrote {path}")
    write_json(ENDING_DIR / "listing.json", {"sections": SECTIONS_LISTED, "autorun": True})
    for name, content in SECTIONS.items():
        write_json(ENDING_DIR / name, content)
    write_json(ENDING_DIR / "final.json", FINAL)


if __name__ == "__main__":
    main()

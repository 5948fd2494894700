#!/usr/bin/env python3
"""Writes the camera paths of the ending under res/json/ending/.

A path is a list of keyframes: a camera position, the direction it looks
along (here aimed at a focus point), an up vector, the speed on the segment
that starts there, and whether the player may look around. Scene files name
a path with its ".json", relative to res/json/.

Deterministic; standard library only. Run from the repository root, or
through tools/gen_content.py.
"""
import json
import math
from pathlib import Path


def aim(position, focus):
    d = [f - p for p, f in zip(position, focus)]
    length = math.sqrt(sum(c * c for c in d))
    return [round(c / length, 4) for c in d]


def keyframe(position, focus, speed, free=False):
    return {"position": list(position), "look": aim(position, focus), "up": [0, 1, 0],
            "speed": speed, "free": free}


# The final scene: from high over the far side, round and down onto the deck
# at the origin, where the player is let look around.
CAM_FINAL_FOCUS = (0, 2, 0)
CAM_FINAL = [
    ((0, 30, -80), 12),
    ((40, 16, -35), 8),
    ((18, 9, -14), 4),
    ((0, 7, -12), 1),
]

PATHS = {
    "ending/cam_final.json": [keyframe(p, CAM_FINAL_FOCUS, s, free=(i == len(CAM_FINAL) - 1))
                              for i, (p, s) in enumerate(CAM_FINAL)],
}


def main():
    for name, frames in PATHS.items():
        if len(frames) < 2 or any(f["speed"] <= 0 for f in frames):
            raise SystemExit(f"gen_camera_paths: {name} needs two keyframes and speeds above 0")
        path = Path("res/json") / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps({"cameraPath": frames}, indent=2) + "\n")
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
